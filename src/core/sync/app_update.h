#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

class Clock;
class Defaults;
class QNetworkAccessManager;

// Tells when a newer version of the program is published: at most once every six hours it reads
// the update manifest "<base>/download/version.json" and publishes a newer release that the user
// has not skipped. It never installs anything. Every failure is quiet. Main thread only.
class AppUpdate : public QObject
{
    Q_OBJECT

public:
    struct Release
    {
        QString version;
        QUrl url;
        bool operator==(const Release &) const = default;
    };

    // Seconds between two checks of one process.
    static constexpr qint64 checkPause = 21600;
    // A manifest larger than this is not a manifest.
    static constexpr qint64 maxManifestBytes = 64 * 1024;

    // `baseAddress` is the update server (the build's default unless a test gives another); the
    // six hours are read from `clock`, which must outlive the check.
    AppUpdate(Clock &clock, Defaults *defaults, const QUrl &baseAddress = defaultBaseAddress(),
        QObject *parent = nullptr);
    ~AppUpdate() override;

    static QUrl defaultBaseAddress();
    // The running version, such as "1.0.0".
    static QString currentVersion();
    // Whether dotted version `a` is newer than `b`: numbers compared one by one, a missing one
    // counting as 0, anything after a piece's leading digits ignored.
    static bool isNewer(const QString &a, const QString &b);

    std::optional<Release> available() const { return m_available; }
    // Starts a check unless one started less than six hours ago (a failed one counts).
    void checkIfNeeded();
    // Records the version the user skipped; the release of that version is withdrawn at once.
    void setSkipped(const QString &version);

Q_SIGNALS:
    void availableChanged();
    // A check went to the network and its answer has been handled (tests wait for it).
    void checkFinished();

private:
    void fetch(const QUrl &manifest);
    void finishCheck(const QByteArray &body);
    void setAvailable(const std::optional<Release> &release);
    static std::optional<Release> releaseFrom(const QByteArray &body);

    Clock &m_clock;
    QPointer<Defaults> m_defaults;
    QUrl m_base;
    QNetworkAccessManager *m_network;
    std::optional<Release> m_available;
    QDateTime m_lastCheck;
};
