#include "ui/shell/update_banner.h"

#include "core/sync/app_update.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/theme_scope.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpdateBanner::UpdateBanner(AppUpdate *update, QWidget *parent)
    : QWidget(parent)
    , m_update(update)
    , m_message(new QLabel(this))
    , m_later(new MonoButton(u"나중에"_s, MonoButtonStyle{false, false, true}, this))
    , m_install(new MonoButton(u"업데이트"_s, MonoButtonStyle{true, false, true}, this))
{
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(DesignFont::body(12));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(m_message, 1);
    row->addWidget(m_later);
    row->addWidget(m_install);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    connect(m_later, &MonoButton::clicked, this, [this] {
        if (m_update && m_update->available())
            m_update->setSkipped(m_update->available()->version);
    });
    connect(m_install, &MonoButton::clicked, this, [this] {
        if (m_update && m_update->available())
            QDesktopServices::openUrl(m_update->available()->url);
    });
    if (m_update) {
        connect(m_update, &AppUpdate::availableChanged, this, &UpdateBanner::render);
        // The root view runs the first check once the window is painted; later ones run when the
        // program comes back to the front (the six-hour pause decides whether anything is fetched).
        // The window's first activation comes before its first paint: that check's request waits
        // for the paint, as every request of the start does.
        // Tied to the banner: a main window made anew must not leave the old one's trigger behind.
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive && m_update)
                m_update->checkIfNeeded();
        });
    }
    applyTheme();
    render();
}

QString UpdateBanner::message(const QString &version, const QString &current)
{
    return u"새 버전 "_s + version + u"이 나왔어요 (지금 "_s + current + u')';
}

void UpdateBanner::render()
{
    const auto release = m_update ? m_update->available() : std::nullopt;
    setVisible(release.has_value());
    if (release)
        m_message->setText(message(release->version, AppUpdate::currentVersion()));
}

void UpdateBanner::applyTheme()
{
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, ThemeScope::of(this).text);
    m_message->setPalette(palette);
}

void UpdateBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).accentSoft);
}
