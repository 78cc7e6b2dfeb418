/*
 * Keeps a list of pending notification requests, saves it as JSON and passes each request to the
 * desktop's notification server over D-Bus once its fire date is reached. Changes to the list
 * schedule a save and set one timer for the earliest request. When the timer runs out, due
 * requests leave the list and go through deliver() and notify(), and the timer is set again. The
 * id the server returns is stored with the request's identifier, so a later click can be answered
 * with that identifier until the server reports the notification closed.
 */
#include "platform/linux_notification_center.h"

#include "core/store/private_files.h"
#include "notifications_interface.h"
#include "platform/api/clock.h"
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

using namespace Qt::StringLiterals;

namespace {

const QString notificationsService = u"org.freedesktop.Notifications"_s;
const QString notificationsPath = u"/org/freedesktop/Notifications"_s;
const QString requestsKey = u"requests"_s;
const QString deliveredKey = u"delivered"_s;
// The action a server invokes when the notification itself is clicked.
const QString defaultAction = u"default"_s;
// Far more than any real list of reminders; a larger file is not ours to trust.
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

} // namespace

LinuxNotificationCenter::LinuxNotificationCenter(
    Clock &clock, SoundPlayer &sounds, const QString &folder, const QString &soundsFolder, QObject *parent)
    : NotificationCenter(parent)
    , m_clock(clock)
    , m_sounds(sounds)
    , m_folder(folder)
    , m_soundsFolder(soundsFolder)
    , m_timer(clock.makeTimer())
    , m_server(std::make_unique<OrgFreedesktopNotificationsInterface>(
          notificationsService, notificationsPath, QDBusConnection::sessionBus()))
{
    // The bus only passes on signals of the server that owns the name, so nobody else can answer.
    connect(m_server.get(), &OrgFreedesktopNotificationsInterface::ActionInvoked, this,
        [this](uint id, const QString &) {
            // An id that is not in the map, such as one of another program's notifications, is
            // ignored. The action's name is not looked at, so any action counts as the answer.
            if (const auto found = m_shown.constFind(id); found != m_shown.cend())
                Q_EMIT answered(*found);
        });
    connect(m_server.get(), &OrgFreedesktopNotificationsInterface::NotificationClosed, this,
        [this](uint id, uint) { m_shown.remove(id); });
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
        // Firing comes before arming: a due request still in the list would make arm() choose a
        // wait of 0 again.
        fireDue();
        arm();
    });
    m_saveDelay.setSingleShot(true);
    // With an interval of 0 the save runs when control returns to the event loop, so fifty add()
    // calls in a row restart the timer fifty times but write the file once.
    m_saveDelay.setInterval(0);
    connect(&m_saveDelay, &QTimer::timeout, this, &LinuxNotificationCenter::save);
    load();
}

LinuxNotificationCenter::~LinuxNotificationCenter()
{
    // The timer dies with this object, so a save it still owes has to be made here.
    if (m_saveDelay.isActive())
        save();
}

int LinuxNotificationCenter::authorizationStatus() const
{
    // The status is 2 while some program owns the notifications name on the session bus, and 0
    // when none does or there is no bus interface.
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
    // Until this is set, arm() only stops the timer, so requests can be added and saved without
    // being shown.
    m_started = true;
    fireDue();
    arm();
}

void LinuxNotificationCenter::add(const NotificationRequest &request)
{
    // Adding an identifier again replaces the older request, which keeps identifiers unique in the
    // list.
    m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier == request.identifier; });
    m_pending.append(request);
    changed();
}

void LinuxNotificationCenter::removePending(const QStringList &identifiers)
{
    // When no identifier matches, nothing is written and the timer keeps its wait.
    if (m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); })
        > 0)
        changed();
}

void LinuxNotificationCenter::load()
{
    QFile file(filePath());
    // A missing, unreadable or oversized file leaves both lists empty.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return;
    // Text that is not a JSON object reads as an empty object here, and so as two empty lists.
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray list = document.value(requestsKey).toArray();
    for (const QJsonValue &value : list) {
        if (auto request = NotificationRequest::fromJson(value.toObject())) {
            // If the file names an identifier twice, the later entry wins, as in add().
            m_pending.removeIf(
                [&](const NotificationRequest &r) { return r.identifier == request->identifier; });
            m_pending.append(*request);
        }
    }
    for (const QJsonValue &value : document.value(deliveredKey).toArray()) {
        const QJsonObject shown = value.toObject();
        const QDateTime date = QDateTime::fromString(shown.value(u"date"_s).toString(), Qt::ISODateWithMs);
        // The file lists the newest first, so entries past the limit are the oldest ones.
        if (date.isValid() && m_delivered.size() < deliveredKept)
            m_delivered.append({date, shown.value(u"title"_s).toString()});
    }
}

void LinuxNotificationCenter::changed()
{
    m_saveDelay.start();
    // A new request may be due before the one the timer waits for, and a removed one may be the
    // one it waits for.
    arm();
}

void LinuxNotificationCenter::save()
{
    // The destructor calls this directly, so the timer is stopped here rather than left to ask for
    // a second write.
    m_saveDelay.stop();
    QJsonArray list;
    for (const NotificationRequest &request : std::as_const(m_pending))
        list.append(request.toJson());
    QJsonArray shown;
    // Written in UTC with milliseconds, so load() reads back the same moment whatever the local
    // zone is by then.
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
    const auto next = std::min_element(m_pending.cbegin(), m_pending.cend(),
        [](const auto &a, const auto &b) { return a.fireDate < b.fireDate; });
    // An overdue request gives a negative difference, which becomes 0 and fires at once. One that
    // is ten minutes away gives 600,000 ms, cut to 60,000: the timer wakes, finds nothing due and
    // is armed again with what is left.
    const qint64 wait = std::clamp<qint64>(m_clock.now().msecsTo(next->fireDate), 0, recheckMsecs);
    m_timer->start(std::chrono::milliseconds(wait));
}

void LinuxNotificationCenter::fireDue()
{
    // The clock is read once, so the whole pass judges every request against the same moment.
    const QDateTime current = m_clock.now();
    QList<NotificationRequest> due;
    m_pending.removeIf([&](const NotificationRequest &r) {
        if (r.fireDate > current)
            return false;
        due.append(r);
        return true;
    });
    if (due.isEmpty())
        return;
    // The save is needed even if every due request proves too late to show, because all of them
    // have left the list. Both callers arm the timer afterwards.
    m_saveDelay.start();
    // The pending list is in order of adding, not of time. The stable sort shows the earliest
    // first and keeps the order of adding for equal dates.
    std::stable_sort(
        due.begin(), due.end(), [](const auto &a, const auto &b) { return a.fireDate < b.fireDate; });
    for (const NotificationRequest &request : std::as_const(due)) {
        // The limit is 43,200 seconds: a request 43,199 seconds late is shown, one exactly 12
        // hours late is dropped and leaves no delivered entry.
        if (request.fireDate.secsTo(current) < maxLatenessSecs)
            deliver(request);
    }
}

void LinuxNotificationCenter::deliver(const NotificationRequest &request)
{
    // Newest first, so cutting the list to its limit drops the oldest.
    m_delivered.prepend({m_clock.now(), request.title});
    if (m_delivered.size() > deliveredKept)
        m_delivered.resize(deliveredKept);
    if (m_bodyMarkup) {
        notify(request, *m_bodyMarkup);
        return;
    }
    // The answer comes later through the event loop, so the lambda holds its own copy of the
    // request. Requests fired in the same pass each ask, since no answer can arrive before the
    // loop over them ends. A failed call leaves the value unset, and the next delivery asks again.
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
        // Without this hint the server's sound could play on top of the request's own.
        hints.insert(u"suppress-sound"_s, true);
        m_sounds.play(sound);
    }
    // A server that renders markup gets the body escaped; one that does not shows it as written.
    const QString body = bodyMarkup ? request.body.toHtmlEscaped() : request.body;
    // The 0 replaces no earlier notification, and the -1 leaves the display time to the server.
    // Actions go in pairs of key and label.
    auto *watcher
        = new QDBusPendingCallWatcher(m_server->Notify(u"Brindlewick"_s, 0, QString(), request.title, body,
                                          {defaultAction, u"열기"_s}, hints, -1),
            this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, identifier = request.identifier](QDBusPendingCallWatcher *call) {
            const QDBusPendingReply<uint> reply = *call;
            // A failed call gives no id, so there is nothing a click could refer to.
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
    // An empty result makes notify() fall back to the server's sound.
    return QFileInfo(path).isFile() ? path : QString();
}
