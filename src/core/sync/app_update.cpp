/*
 * Reads the published manifest and offers its release when it is newer than the running version
 * and not skipped. A check goes from checkIfNeeded() through fetch() to finishCheck(), which has
 * releaseFrom() validate the body and isNewer() compare the versions before setAvailable()
 * publishes the release. A failed request becomes an empty body and a bad manifest no release, so
 * finishCheck() still emits checkFinished(). A check that finds nothing to offer leaves an earlier
 * release in place; setSkipped() is what withdraws one.
 */
#include "core/sync/app_update.h"

#include "core/store/defaults.h"
#include "core/sync/web_transport.h"
#include "platform/api/clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Empty pieces vanish rather than count as 0: "1..2" gives 1 and 2.
QList<qint64> numbersOf(const QString &version)
{
    QList<qint64> numbers;
    for (const QString &piece : version.split(u'.', Qt::SkipEmptyParts)) {
        // The leading run of numeric characters of any script, taken by code point so that one
        // outside the basic plane extends it too; only a run of ASCII digits that fits 64 bits
        // reads as a number, any other counts as 0.
        const QList<uint> points = piece.toUcs4();
        qsizetype run = 0;
        while (run < points.size() && QChar::isNumber(char32_t(points.at(run))))
            ++run;
        const bool ascii
            = std::all_of(points.begin(), points.begin() + run, [](uint c) { return c >= '0' && c <= '9'; });
        bool ok = false;
        // ASCII digits are one unit each, so the run is the piece's first `run` units.
        const qint64 n = ascii ? QStringView(piece).left(run).toLongLong(&ok) : 0;
        // A piece without leading digits keeps its place as 0, so "1.beta.3" gives 1, 0 and 3.
        numbers << (ok ? n : 0);
    }
    return numbers;
}

} // namespace

AppUpdate::AppUpdate(Clock &clock, Defaults *defaults, const QUrl &baseAddress, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_base(baseAddress)
    , m_network(new QNetworkAccessManager(this))
{ }

AppUpdate::~AppUpdate() = default;

QUrl AppUpdate::defaultBaseAddress()
{
    return QUrl(QStringLiteral(BW_UPDATE_BASE_URL));
}

QString AppUpdate::currentVersion()
{
    return QStringLiteral(BW_VERSION);
}

bool AppUpdate::isNewer(const QString &a, const QString &b)
{
    const QList<qint64> x = numbersOf(a);
    const QList<qint64> y = numbersOf(b);
    if (x.isEmpty())
        return false;
    // "1.10" is newer than "1.9.3" because 10 against 9 decides at the second number; "1.2" and
    // "1.2.0" stay equal to the end, which is not newer.
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const qint64 p = i < x.size() ? x.at(i) : 0;
        const qint64 q = i < y.size() ? y.at(i) : 0;
        if (p != q)
            return p > q;
    }
    return false;
}

void AppUpdate::checkIfNeeded()
{
    const QDateTime now = m_clock.now();
    if (m_lastCheck.isValid() && m_lastCheck.secsTo(now) < checkPause)
        return;
    // Set before the outcome is known, so a refused address or a failed request uses up the pause
    // too.
    m_lastCheck = now;

    QUrl manifest = m_base;
    QString path = manifest.path();
    // Base paths "/app" and "/app/" both lead to "/app/download/version.json".
    while (path.endsWith(u'/'))
        path.chop(1);
    manifest.setPath(path + u"/download/version.json"_s);
    if (!WebTransport::isAllowedAddress(manifest)) {
        Q_EMIT checkFinished();
        return;
    }
    WebTransport::whenReleased(this, [this, manifest] { fetch(manifest); });
}

void AppUpdate::fetch(const QUrl &manifest)
{
    QNetworkReply *reply = m_network->get(WebTransport::request(manifest, 60'000));
    auto *limit = new BodyLimit(reply, maxManifestBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, limit] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        // The status is not examined: whatever body arrived is read as the manifest.
        const bool cut = limit->exceeded() || WebTransport::gotNoAnswer(reply);
        // One byte past the limit is enough for releaseFrom() to see that the body is too large
        // and refuse it, instead of parsing a shortened one.
        finishCheck(cut ? QByteArray() : reply->read(maxManifestBytes + 1));
    });
}

void AppUpdate::finishCheck(const QByteArray &body)
{
    const std::optional<Release> release = releaseFrom(body);
    if (release && isNewer(release->version, currentVersion())) {
        // The settings may be absent or already destroyed, which the guarded pointer shows as
        // null; then no version counts as skipped.
        const QString skipped = m_defaults ? m_defaults->value(Settings::updateSkipped) : QString();
        // The match is on the exact text, so a skipped "1.2" does not hold back "1.2.0".
        if (skipped != release->version)
            setAvailable(release);
    }
    Q_EMIT checkFinished();
}

std::optional<AppUpdate::Release> AppUpdate::releaseFrom(const QByteArray &body)
{
    if (body.isEmpty() || body.size() > maxManifestBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue mac = doc.object().value(u"mac"_s);
    if (!mac.isObject())
        return std::nullopt;
    const QJsonValue version = mac.toObject().value(u"version"_s);
    const QJsonValue url = mac.toObject().value(u"url"_s);
    if (!version.isString() || !url.isString() || version.toString().isEmpty())
        return std::nullopt;
    // The banner opens this address in the browser: only a secure web address is offered.
    const QUrl address(url.toString(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty())
        return std::nullopt;
    return Release{version.toString(), address};
}

void AppUpdate::setSkipped(const QString &version)
{
    if (m_defaults)
        m_defaults->set(Settings::updateSkipped, version);
    if (m_available && m_available->version == version)
        setAvailable(std::nullopt);
}

void AppUpdate::setAvailable(const std::optional<Release> &release)
{
    // The same release found again by a later check emits no signal.
    if (m_available == release)
        return;
    m_available = release;
    Q_EMIT availableChanged();
}
