#include "linux/linux_notification_center.h"

#include "core/store/private_files.h"
#include "notifications_interface.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "platform/api/installed_app.h"
#include "platform/api/sound_player.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString notificationsService = u"org.freedesktop.Notifications"_s;
const QString notificationsPath = u"/org/freedesktop/Notifications"_s;
const QString requestsKey = u"requests"_s;
const QString deliveredKey = u"delivered"_s;
// The action a server invokes when the notification itself is clicked.
const QString defaultAction = u"default"_s;

// The objects of the request list that still read in a file that does not parse as a whole (cut
// short, or with a damaged entry): each complete {…} inside the list is read on its own.
QList<QJsonObject> salvagedObjects(const QByteArray &bytes)
{
    QList<QJsonObject> objects;
    const qsizetype list = bytes.indexOf('[', std::max<qsizetype>(0, bytes.indexOf("\"requests\"")));
    if (list < 0)
        return objects;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = 0;
    for (qsizetype i = list + 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0)
                start = i;
        } else if (c == '}' && depth > 0) {
            if (--depth > 0)
                continue;
            const QJsonDocument entry = QJsonDocument::fromJson(bytes.mid(start, i - start + 1));
            if (entry.isObject())
                objects.append(entry.object());
        } else if (c == ']' && depth == 0) {
            break;
        }
    }
    return objects;
}

} // namespace

LinuxNotificationCenter::LinuxNotificationCenter(
    DayWatch &day, SoundPlayer &sounds, const QString &folder, const QString &soundsFolder, QObject *parent)
    : NotificationCenter(parent)
    , m_clock(day.clock())
    , m_sounds(sounds)
    , m_folder(folder)
    , m_soundsFolder(soundsFolder)
    , m_timer(day.clock().makeTimer())
    , m_server(std::make_unique<OrgFreedesktopNotificationsInterface>(
          notificationsService, notificationsPath, QDBusConnection::sessionBus()))
{
    // The bus only passes on signals of the server that owns the name, so nobody else can answer.
    connect(m_server.get(), &OrgFreedesktopNotificationsInterface::ActionInvoked, this,
        [this](uint id, const QString &) {
            if (const auto found = m_shown.constFind(id); found != m_shown.cend())
                Q_EMIT answered(*found);
        });
    connect(m_server.get(), &OrgFreedesktopNotificationsInterface::NotificationClosed, this,
        [this](uint id, uint) { m_shown.remove(id); });
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
        fireDue();
        arm();
    });
    // The timer runs on the steady line, which stands still while the machine sleeps: what came
    // due meanwhile is shown as soon as the jump of the wall clock is seen, and only once, as it
    // leaves the schedule when shown.
    connect(&day, &DayWatch::wallClockJumped, this, [this] {
        if (!m_started)
            return;
        fireDue();
        arm();
    });
    m_saveDelay.setSingleShot(true);
    m_saveDelay.setInterval(0);
    connect(&m_saveDelay, &QTimer::timeout, this, &LinuxNotificationCenter::save);
    load();
}

LinuxNotificationCenter::~LinuxNotificationCenter()
{
    if (m_saveDelay.isActive())
        save();
}

int LinuxNotificationCenter::authorizationStatus() const
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(notificationsService).value() ? 2 : 0;
}

QString LinuxNotificationCenter::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName));
}

void LinuxNotificationCenter::start()
{
    // A build-tree run shares the data folder: it must neither show nor use up the installed
    // program's requests.
    if (!Platform::isInstalledApp())
        return;
    m_started = true;
    fireDue();
    arm();
}

QList<NotificationRequest> LinuxNotificationCenter::pendingRequests() const
{
    QList<NotificationRequest> list;
    list.reserve(m_pending.size());
    for (const auto &[key, request] : m_schedule)
        list.append(request);
    return list;
}

void LinuxNotificationCenter::add(const NotificationRequest &request)
{
    insert(request);
    changed();
}

void LinuxNotificationCenter::removePending(const QStringList &identifiers)
{
    bool removed = false;
    for (const QString &identifier : identifiers)
        removed = take(identifier) || removed;
    if (removed)
        changed();
}

void LinuxNotificationCenter::insert(NotificationRequest request)
{
    // One look-up: a request of that identifier, if any, is replaced where it stands.
    const qsizetype before = m_pending.size();
    qint64 &moment = m_pending[request.identifier];
    if (m_pending.size() == before)
        m_schedule.erase({moment, request.identifier});
    moment = request.fireDate.toMSecsSinceEpoch();
    // The file lists the requests in schedule order: each read one goes in at the end at once.
    std::pair key{moment, request.identifier};
    m_schedule.emplace_hint(m_schedule.end(), std::move(key), std::move(request));
}

bool LinuxNotificationCenter::take(const QString &identifier)
{
    const auto found = m_pending.constFind(identifier);
    if (found == m_pending.cend())
        return false;
    m_schedule.erase({*found, identifier});
    m_pending.erase(found);
    return true;
}

void LinuxNotificationCenter::load()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const bool oversized = file.size() > maxFileBytes;
    const QByteArray bytes = file.read(maxFileBytes);
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject top = document.object();
    const QJsonValue list = top.value(requestsKey);
    bool damaged = oversized || error.error != QJsonParseError::NoError || !list.isArray();
    qsizetype dropped = 0;
    // Each request is read straight from the parsed file into its place, no list of objects between.
    const auto read = [this, &dropped](const QJsonObject &object) {
        if (auto request = NotificationRequest::fromJson(object))
            insert(std::move(*request));
        else
            ++dropped;
    };
    if (damaged) {
        for (const QJsonObject &object : salvagedObjects(bytes))
            read(object);
    } else {
        const QJsonArray requests = list.toArray();
        m_pending.reserve(requests.size());
        for (const QJsonValueConstRef value : requests) {
            damaged = damaged || !value.isObject();
            read(value.toObject());
        }
    }
    for (const QJsonValue &value : top.value(deliveredKey).toArray()) {
        const QJsonObject shown = value.toObject();
        const QDateTime date = QDateTime::fromString(shown.value(u"date"_s).toString(), Qt::ISODateWithMs);
        if (date.isValid() && m_delivered.size() < deliveredKept)
            m_delivered.append({date, shown.value(u"title"_s).toString()});
    }
    if (!damaged && dropped == 0)
        return;
    // The next write would replace the file with only what read: it is kept aside first, as the
    // settings file is.
    const QString aside = filePath() + u".damaged"_s;
    QFile::remove(aside);
    const bool keptAside = QFile::rename(filePath(), aside);
    const QString where = keptAside ? u"\""_s + aside + u"\"(으)로 옮겼습니다"_s : u"옮기지 못했습니다"_s;
    const QString message = u"알림 목록 파일이 손상되어 "_s + where + u" (읽은 알림 "_s
        + QString::number(m_pending.size()) + u"개를 유지합니다)\n"_s;
    std::fputs(message.toUtf8().constData(), stderr);
}

void LinuxNotificationCenter::changed()
{
    m_saveDelay.start();
    arm();
}

void LinuxNotificationCenter::save()
{
    m_saveDelay.stop();
    QJsonArray list;
    for (const auto &[key, request] : m_schedule)
        list.append(request.toJson());
    QJsonArray shown;
    for (const auto &[date, title] : std::as_const(m_delivered))
        shown.append(QJsonObject{{u"date"_s, date.toUTC().toString(Qt::ISODateWithMs)}, {u"title"_s, title}});
    if (!PrivateFiles::makePrivateDirectory(m_folder))
        return;
    // A failed write keeps the older file; the requests stay pending in memory all the same.
    PrivateFiles::writeAtomically(filePath(),
        QJsonDocument(QJsonObject{{requestsKey, list}, {deliveredKey, shown}})
            .toJson(QJsonDocument::Compact));
}

void LinuxNotificationCenter::arm()
{
    if (!m_started || m_pending.isEmpty()) {
        m_timer->stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(
        m_schedule.cbegin()->first.first - m_clock.now().toMSecsSinceEpoch(), 0, recheckMsecs);
    m_timer->start(std::chrono::milliseconds(wait));
}

void LinuxNotificationCenter::fireDue()
{
    const QDateTime current = m_clock.now();
    QList<NotificationRequest> due;
    while (!m_schedule.empty() && m_schedule.cbegin()->first.first <= current.toMSecsSinceEpoch()) {
        const auto next = m_schedule.begin();
        m_pending.remove(next->first.second);
        due.append(std::move(next->second));
        m_schedule.erase(next);
    }
    if (due.isEmpty())
        return;
    m_saveDelay.start();
    for (const NotificationRequest &request : std::as_const(due)) {
        if (request.fireDate.secsTo(current) < maxLatenessSecs)
            deliver(request);
    }
}

void LinuxNotificationCenter::deliver(const NotificationRequest &request)
{
    m_delivered.prepend({m_clock.now(), request.title});
    if (m_delivered.size() > deliveredKept)
        m_delivered.resize(deliveredKept);
    if (m_bodyMarkup) {
        notify(request, *m_bodyMarkup);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(m_server->GetCapabilities(), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *call) {
            const QDBusPendingReply<QStringList> reply = *call;
            if (!reply.isError())
                m_bodyMarkup = reply.value().contains(u"body-markup"_s);
            // Unknown: escape, so a title like "<b>" can never turn into markup.
            notify(request, m_bodyMarkup.value_or(true));
            call->deleteLater();
        });
}

void LinuxNotificationCenter::notify(const NotificationRequest &request, bool bodyMarkup)
{
    QVariantMap hints;
    const QString sound = soundPath(request.sound);
    if (sound.isEmpty()) {
        hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    } else {
        hints.insert(u"suppress-sound"_s, true);
        m_sounds.play(sound);
    }
    // A server that renders markup gets the body escaped; one that does not shows it as written.
    const QString body = bodyMarkup ? request.body.toHtmlEscaped() : request.body;
    auto *watcher
        = new QDBusPendingCallWatcher(m_server->Notify(u"Brindlewick"_s, 0, QString(), request.title, body,
                                          {defaultAction, u"열기"_s}, hints, -1),
            this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, identifier = request.identifier](QDBusPendingCallWatcher *call) {
            const QDBusPendingReply<uint> reply = *call;
            if (!reply.isError())
                m_shown.insert(reply.value(), identifier);
            call->deleteLater();
        });
}

QString LinuxNotificationCenter::soundPath(const QString &sound) const
{
    // Only a bare file name inside our own sounds folder.
    if (sound.isEmpty() || sound.contains(u'/') || sound == u"." || sound == u"..")
        return {};
    const QString path = QDir(m_soundsFolder).filePath(sound);
    return QFileInfo(path).isFile() ? path : QString();
}
