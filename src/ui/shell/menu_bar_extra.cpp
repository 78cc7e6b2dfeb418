/*
 * Keeps a system tray icon in step with its setting and the theme, and opens a popup window from
 * it. A click builds a fresh MenuBarView, places it by the icon and shows it. Hiding it, by
 * whatever route, ends in the event filter, which schedules its deletion and clears m_popup, so
 * the next click starts from nothing.
 */
#include "ui/shell/menu_bar_extra.h"

#include "core/store/defaults.h"
#include "ui/design/icons.h"
#include "ui/design/theme_provider.h"
#include "ui/shell/menu_bar_view.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

MenuBarExtra::MenuBarExtra(const ShellEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_tray(new QSystemTrayIcon(this))
{
    m_tray->setToolTip(u"Brindlewick"_s);
    // The icon is set before applySetting can make the tray entry visible.
    updateIcon();
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            togglePopup();
    });
    connect(m_environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::showMenuBarExtra.key)
            applySetting();
    });
    connect(m_environment.themes, &ThemeProvider::themeChanged, this, &MenuBarExtra::updateIcon);
    applySetting();
}

MenuBarExtra::~MenuBarExtra()
{
    // The popup is made without a parent, so no parent deletes it; with none open this deletes
    // null, which does nothing.
    delete m_popup;
}

bool MenuBarExtra::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // deleteLater, because the popup is still inside its own hide event, perhaps reached from
        // a click on one of its buttons.
        m_popup->deleteLater();
        m_popup = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

MenuBarView *MenuBarExtra::popup() const
{
    return m_popup;
}

bool MenuBarExtra::isIconVisible() const
{
    return m_tray->isVisible();
}

void MenuBarExtra::applySetting()
{
    const bool wanted = m_environment.defaults->value(Settings::showMenuBarExtra);
    m_tray->setVisible(wanted && QSystemTrayIcon::isSystemTrayAvailable());
    if (!wanted && m_popup)
        m_popup->hide();
}

void MenuBarExtra::updateIcon()
{
    const bool dark = m_environment.themes->isDark(ThemeProvider::Scheme::system);
    m_tray->setIcon(Icons::icon(u"brindlewick"_s, dark ? Qt::white : Qt::black));
}

void MenuBarExtra::togglePopup()
{
    if (m_popup && m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    if (!m_popup) {
        // Made for each showing and gone once hidden: a hidden window follows no change of the
        // store, and a shown one redraws only what changed.
        m_popup = new MenuBarView(m_environment);
        m_popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        m_popup->installEventFilter(this);
        connect(m_popup, &MenuBarView::openMainWindowRequested, this, [this] {
            // Hiding runs the event filter at once, so m_popup is null from here on.
            m_popup->hide();
            Q_EMIT openMainWindowRequested();
        });
        connect(m_popup, &MenuBarView::quitRequested, qApp, &QApplication::quit);
        m_environment.themes->install(m_popup, ThemeProvider::Scheme::system);
    }
    // Sized first: the placement below needs the final width and height.
    m_popup->adjustSize();
    // Under the icon where the panel tells us where it is, else under the pointer; kept on screen.
    QRect anchor = m_tray->geometry();
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    QPoint at(anchor.center().x() - m_popup->width() / 2, anchor.bottom() + 4);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect room = screen->availableGeometry();
        // With room from 0 to 1919 and a popup 300 wide, an icon centred at 1900 asks for x = 1750
        // and gets 1619.
        at.setX(qBound(room.left(), at.x(), room.right() - m_popup->width()));
        // A panel at the bottom: with the icon's top at 1050 and a height of 400, the popup goes
        // above it, at y = 646.
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(anchor.top() - 4 - m_popup->height());
    }
    m_popup->move(at);
    m_popup->show();
}
