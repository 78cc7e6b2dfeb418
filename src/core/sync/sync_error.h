#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// The error of the sync web client: the server refused a request, or no answer came.
class SyncError
{
public:
    enum class Kind {
        unauthorized, // HTTP 401
        aiNotAllowed, // HTTP 402: the account may not use the meal estimate, or its quota is spent
        server, // any other refusal; also a blob that cannot be fetched
        network, // no answer at all (no connection, a time-out, a failed transfer)
        badURL, // the server address cannot be used
        cancelled, // the caller cancelled the request
    };

    static SyncError unauthorized(const QString &message) { return {Kind::unauthorized, message}; }
    static SyncError aiNotAllowed(const QString &message) { return {Kind::aiNotAllowed, message}; }
    static SyncError server(const QString &message) { return {Kind::server, message}; }
    static SyncError network(const QString &message) { return {Kind::network, message}; }
    static SyncError badURL() { return {Kind::badURL, {}}; }
    static SyncError cancelled() { return {Kind::cancelled, {}}; }

    Kind kind() const { return m_kind; }
    // Empty for `badURL` and `cancelled`.
    QString message() const { return m_message; }
    // The text shown to the user.
    QString description() const;

    bool operator==(const SyncError &) const = default;

private:
    SyncError(Kind kind, const QString &message)
        : m_kind(kind)
        , m_message(message)
    { }

    Kind m_kind;
    QString m_message;
};

// A success reply that does not read as the record it should hold: not JSON, a required key
// missing or null, or a value of the wrong type. `path` names the offending value, such as
// "changes[2].deleted" (empty when the body is no JSON object at all).
struct WireReadError
{
    QString path;

    QString description() const;
    bool operator==(const WireReadError &) const = default;
};

// Why a web client call gave no value.
class SyncFailure
{
public:
    SyncFailure(SyncError error)
        : m_reason(std::move(error))
    { }
    SyncFailure(WireReadError error)
        : m_reason(std::move(error))
    { }

    // The refusal or transport failure; null when the reply could not be read.
    const SyncError *syncError() const { return std::get_if<SyncError>(&m_reason); }
    const WireReadError *readError() const { return std::get_if<WireReadError>(&m_reason); }
    bool is(SyncError::Kind kind) const { return syncError() && syncError()->kind() == kind; }
    QString description() const;

    bool operator==(const SyncFailure &) const = default;

private:
    std::variant<SyncError, WireReadError> m_reason;
};

// The outcome of one web client call: a value or the failure.
template <class T> class SyncResult
{
public:
    SyncResult(T value)
        : m_value(std::move(value))
    { }
    SyncResult(SyncFailure failure)
        : m_failure(std::move(failure))
    { }
    SyncResult(SyncError error)
        : m_failure(SyncFailure(std::move(error)))
    { }
    SyncResult(WireReadError error)
        : m_failure(SyncFailure(std::move(error)))
    { }

    bool ok() const { return m_value.has_value(); }
    // Only when ok().
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    // Only when not ok().
    const SyncFailure &failure() const { return *m_failure; }

private:
    std::optional<T> m_value;
    std::optional<SyncFailure> m_failure;
};

// The value of a call that returns nothing.
using Nothing = std::monostate;
