#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The signed-in account as it is kept across launches: the server's bearer token, the login ID,
// the user id, the base address of the server that issued the token and the display name.
struct StoredAccount
{
    QString token;
    QString email; // the login ID as the server returned it at sign-in
    qint64 userID = 0;
    QString server; // the base address at sign-in, as text
    std::optional<QString> name;

    bool operator==(const StoredAccount &) const = default;

    // A JSON object with "token", "email", "userID", "server" and, only when present, "name".
    QByteArray toJson() const;
    // None unless the four required keys hold a text, a text, a whole number and a text, and
    // "name" is absent, null or a text; other keys are ignored.
    static std::optional<StoredAccount> fromJson(const QByteArray &json);
};
