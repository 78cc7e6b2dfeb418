/*
 * Runs diagnostics over task sentences, spoken audio and desktop notifications, and leaves the
 * findings of each as a text report. A run gathers lines and hands the whole list to
 * DiagnosticReport::write; "done" comes last, so a report without it stopped early. The runs
 * return 0 whatever they find, so a failure shows in the text and not in the status. Work that
 * arrives as a future is awaited in a nested event loop, so other events are handled meanwhile.
 */
#include "app/selftest/diagnostic_runs.h"

#include "core/store/fmt.h"
#include "core/store/private_files.h"
#include "core/tasks/task_interpreter.h"
#include "core/voice/spoken_audio.h"
#include "platform/api/clock.h"
#include "platform/api/notification_center.h"
#include "platform/api/speech_synthesizer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtEndian>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Waits in a local event loop until the future is ready.
template <class T> T result(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        // Connected before setFuture, so that the signal of a future that finishes at once is not
        // missed. The second isFinished test skips the loop if the work ended in between; if it
        // ends later, the signal quits the loop.
        QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.result();
}

QString repeatLabel(const QuickAddResult &result)
{
    switch (result.repeatType) {
    case RepeatType::none:
        return u"반복 안 함"_s;
    case RepeatType::daily:
        return u"매일"_s;
    case RepeatType::weekly:
        return u"매주"_s;
    case RepeatType::monthly:
        return u"매월"_s;
    case RepeatType::yearly:
        return u"매년"_s;
    case RepeatType::monthlyWeekday:
        // For this type the interval holds the week of the month, not a distance: 2 prints "매월 2째
        // 주".
        return u"매월 "_s + QString::number(result.repeatInterval) + u"째 주"_s;
    case RepeatType::monthlyLastWeekday:
        return u"매월 마지막 주"_s;
    }
    return {};
}

// Builds a block of three lines: source, time taken and sentence; the fields that were read; the
// editable line. Absent fields mostly print "-", but a missing priority prints the number of
// TaskPriority::none.
QString entry(const QString &sentence, const TaskInterpreter::Interpretation &reading, qint64 ms,
    const QDateTime &now, const QStringList &projects)
{
    const QuickAddResult &r = reading.result;
    const QDateTime due = r.dueDate(now);
    QString text = u'[' + (reading.source == TaskInterpreter::Source::ai ? u"AI"_s : u"규칙"_s) + u' '
        + QString::number(ms) + u"ms] "_s + sentence;
    text += u"\n    → 제목:"_s + r.title;
    text += u" | "_s
        + (due.isValid() ? Fmt::locale().toString(due.toLocalTime(), u"MM-dd(ddd) HH:mm"_s) : u"-"_s);
    // Tested apart from the date, so a reading with neither prints "-(시각없음)".
    if (!r.hasTime())
        text += u"(시각없음)"_s;
    text += u" | 알림:"_s + (r.remindMinutes ? QString::number(*r.remindMinutes) : u"-"_s);
    text += u" | #"_s + r.projectName.value_or(u"-"_s);
    text += u" | p:"_s + QString::number(int(r.priority.value_or(TaskPriority::none)));
    text += u" | 반복:"_s + repeatLabel(r);
    text += u"\n    수정줄: "_s + TaskInterpreter::editableLine(r, now, projects);
    return text;
}

// Little-endian integers of a byte buffer; 0 past its end.
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    // Expects an offset of 0 or more, as only the upper end is tested. In a buffer of 10 bytes the
    // last offset that can be read is 6.
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

} // namespace

namespace DiagnosticReport {

bool write(const QString &path, const QStringList &lines)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Only a missing folder is created as private; an existing one keeps its permissions.
    if (!QFileInfo::exists(folder) && !PrivateFiles::makePrivateDirectory(folder))
        return false;
    return PrivateFiles::writeAtomically(path, lines.join(u'\n').toUtf8());
}

} // namespace DiagnosticReport

namespace AISelfTest {

int run(const QString &output, const std::shared_ptr<TaskLanguageModel> &model, Clock &clock)
{
    static const QStringList sentences{
        u"오늘 오후 6시 40분에 회의 10분 전에 알려줘"_s,
        u"오늘 저녁 7시 15분회의 한시간전 알려줘"_s,
        u"내일 아침 9시에 개인금융부 미팅 있어 30분 전에 알려 줘"_s,
        u"다음 주 수요일 치과 예약 오후 두 시 반"_s,
        u"매주 월요일 10시 주간 보고 급함"_s,
        u"엄마 생신 선물 사기 금요일까지"_s,
        u"점심 먹고 2시에 은행 가기"_s,
    };
    const QStringList projects{u"개인금융부"_s, u"Brindlewick 둘러보기"_s};
    QStringList lines{
        u"ai available: "_s + (TaskInterpreter::isAIAvailable(*model) ? u"true"_s : u"false"_s)};
    // Written before the first sentence and again after each one, so a model that hangs or crashes
    // still leaves the earlier results.
    DiagnosticReport::write(output, lines);
    for (const QString &sentence : sentences) {
        // One moment serves both the interpretation and the printed entry, so that "내일" means the
        // same day in both. The duration comes from the steady clock, which a change of the system
        // time does not disturb.
        const QDateTime now = clock.now();
        const qint64 start = clock.steadyMsecs();
        const TaskInterpreter::Interpretation reading
            = result(TaskInterpreter::interpret(sentence, projects, now, model));
        lines.append(entry(sentence, reading, clock.steadyMsecs() - start, now, projects));
        DiagnosticReport::write(output, lines);
    }
    lines.append(u"done"_s);
    DiagnosticReport::write(output, lines);
    return 0;
}

} // namespace AISelfTest

namespace VoiceSelfTest {

// Walks the chunks of a WAVE file up to its data and divides the whole frames by the sample rate:
// 66150 bytes in frames of 2 bytes at 22050 Hz give 1.5 seconds. Returns 0 for a file that cannot
// be opened, is over 1 GiB, is not WAVE or has no usable format before its data.
double waveSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (qint64(1) << 30))
        return 0;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return 0;
    quint32 rate = 0;
    quint32 frameBytes = 0;
    // Chunks follow the 12-byte RIFF header, and each begins with a 4-byte id and a 4-byte size,
    // so 8 bytes must remain.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(bytes, at + 4);
        if (id == "fmt ") {
            // The chunk body starts at offset 8; the sample rate lies 4 bytes into it and the
            // frame size 12 bytes.
            rate = u32(bytes, at + 12);
            frameBytes = u16(bytes, at + 20);
        } else if (id == "data") {
            // The stated size can exceed what the file holds, so the length is cut to the bytes
            // present: a data chunk at 36 in a file of 1044 bytes counts at most 1000.
            const qint64 length = std::min<qint64>(size, bytes.size() - at - 8);
            return rate > 0 && frameBytes > 0 ? double(length / frameBytes) / rate : 0;
        }
        // An odd-sized chunk is followed by a padding byte that its size leaves out: a size of 5
        // advances by 14.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return 0;
}

int run(const QString &output, SpeechSynthesizer &synthesizer, const QString &soundsFolder)
{
    const QString voice = synthesizer.voiceName();
    // espeak-ng's voices carry no quality grade.
    QStringList lines{u"voice: "_s + (voice.isEmpty() ? u"없음"_s : voice) + u" -1"_s};
    SpokenAudio audio(synthesizer, soundsFolder);
    const std::optional<QString> name
        = result(audio.makeSound(u"selftest"_s, u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s));
    if (name) {
        // The name is relative to the folder given to SpokenAudio, so both must use the same one.
        // A file that cannot be measured shows as 0.0s.
        const QString path = QDir(soundsFolder).filePath(*name);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", waveSeconds(path));
        lines.append(u"made "_s + path + u' ' + QString::fromLatin1(seconds) + u's');
    } else {
        lines.append(u"makeSound failed"_s);
    }
    lines.append(u"done"_s);
    DiagnosticReport::write(output, lines);
    return 0;
}

} // namespace VoiceSelfTest

namespace NotificationSelfTest {

// Counts the server as answering only once GetCapabilities has replied. If the second call fails,
// the capabilities are kept and just the name stays unset.
ServerFacts askServer()
{
    ServerFacts facts;
    QDBusInterface server(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, QDBusConnection::sessionBus());
    if (!server.isValid())
        return facts;
    const QDBusReply<QStringList> capabilities = server.call(u"GetCapabilities"_s);
    if (!capabilities.isValid())
        return facts;
    facts.answers = true;
    facts.capabilities = capabilities.value();
    const QDBusMessage information = server.call(u"GetServerInformation"_s);
    const QList<QVariant> values = information.arguments();
    // The reply holds name, vendor, version and specification version, in that order; the vendor
    // is left out.
    if (information.type() == QDBusMessage::ReplyMessage && values.size() >= 3)
        facts.name = values.at(0).toString() + u' ' + values.at(2).toString();
    return facts;
}

int run(const QString &output, const ServerFacts &server, const NotificationCenter &center,
    const QList<std::pair<QDateTime, QString>> &delivered)
{
    // There is no permission to ask on the desktop: notifications are allowed when a server
    // answers. Alerts and sounds are on then; a server that keeps notifications shows alerts.
    const int enabled = server.answers ? 2 : 0;
    // A server that answers but lacks the sound capability gives 1. With persistence as well, the
    // report shows auth 2, sound 1 and alertStyle 2.
    const int sound
        = server.answers && server.capabilities.contains(u"sound"_s) ? 2 : (server.answers ? 1 : 0);
    const int style = !server.answers ? 0 : (server.capabilities.contains(u"persistence"_s) ? 2 : 1);
    QStringList lines{
        u"auth: "_s + QString::number(enabled) + u" (0=미결정 1=거부 2=허용 3=임시)"_s,
        u"alert: "_s + QString::number(enabled) + u" sound: "_s + QString::number(sound) + u" alertStyle: "_s
            + QString::number(style) + u" (0=없음 1=배너 2=알림)"_s,
        u"server: "_s
            + (server.answers ? server.name + u" · "_s + server.capabilities.join(u", "_s) : u"없음"_s),
    };
    const auto printed
        = [](const QDateTime &date) { return date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s; };
    const QList<NotificationRequest> pending = center.pendingRequests();
    lines.append(u"pending: "_s + QString::number(pending.size()));
    for (const NotificationRequest &request : pending) {
        lines.append(u"  "_s + request.identifier + u' ' + request.title + u" → "_s
            + (request.fireDate.isValid() ? printed(request.fireDate) : u"?"_s));
    }
    lines.append(u"delivered: "_s + QString::number(delivered.size()));
    // The count above covers the whole list, but at most ten entries are printed: 25 delivered
    // give "delivered: 25" and ten lines.
    for (qsizetype i = 0; i < std::min<qsizetype>(delivered.size(), 10); ++i)
        lines.append(u"  "_s + printed(delivered[i].first) + u' ' + delivered[i].second);
    lines.append(u"done"_s);
    DiagnosticReport::write(output, lines);
    return 0;
}

} // namespace NotificationSelfTest
