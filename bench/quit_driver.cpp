// Loaded into the program by the quit benchmark (LD_PRELOAD), it plays the user. It prints "ready"
// once the main window shows the quick-add line; then, for the line it reads on the standard
// input, it types that line into the quick-add line, presses Return and at once Ctrl+Q, and prints
// "quit <ns>": the moment of the key press on the steady clock (CLOCK_MONOTONIC, nanoseconds).
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The quick-add line on show, or null.
QLineEdit *quickAddField()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QuickAddRow") == 0 && widget->isVisible())
            return widget->findChild<QLineEdit *>();
    }
    return nullptr;
}

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

void quitOnRequest()
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
        input->setEnabled(false);
        char line[512];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line);
        QLineEdit *field = quickAddField();
        if (got <= 0 || !field) {
            say("no quick-add line");
            return;
        }
        field->setFocus();
        field->setText(QString::fromUtf8(line, got).trimmed());
        QTest::keyClick(field, Qt::Key_Return);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        say("quit " + QByteArray::number(qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec));
        QTest::keyClick(field->window(), Qt::Key_Q, Qt::ControlModifier);
    });
}

void waitForTheWindow()
{
    auto *look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, qApp, [look] {
        QLineEdit *field = quickAddField();
        if (!field || !field->window()->isActiveWindow())
            return;
        look->deleteLater();
        quitOnRequest();
        say("ready");
    });
    look->start(20);
}

// From the application's constructor: the event loop, which the timer needs, runs later.
void start()
{
    QMetaObject::invokeMethod(qApp, &waitForTheWindow, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
