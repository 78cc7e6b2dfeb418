#include "ui/settings/settings_screen.h"

#include "ui/design/mono_button.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsScreen::SettingsScreen(const ShellEnvironment &, bool showsClose, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(screenSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);
    if (showsClose) {
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        m_close = new MonoButton(
            u"닫기"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this);
        m_close->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(m_close, &QAbstractButton::clicked, this, &SettingsScreen::closeRequested);
        bar->addWidget(m_close);
        layout->addLayout(bar);
    }
    layout->addWidget(
        new MonoEmptyState(u"설정"_s, u"일반, 캘린더, 집중, 계정 설정이 곧 이곳에 열립니다."_s, this));
}

void SettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
