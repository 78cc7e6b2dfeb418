#include "ui/shell/menu_bar_view.h"

#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MenuBarView::MenuBarView(const ShellEnvironment &, QWidget *parent)
    : QWidget(parent)
    , m_open(new MonoButton(
          u"Brindlewick 열기"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
    , m_quit(
          new MonoButton(u"종료"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
{
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto *date = new QLabel(Fmt::headerDate(QDateTime::currentDateTime()).toUpper(), this);
    date->setTextFormat(Qt::PlainText);
    date->setFont(DesignFont::mono(11));
    date->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(date);
    layout->addWidget(new Hairline(Qt::Horizontal, this));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);

    connect(m_open, &QAbstractButton::clicked, this, &MenuBarView::openMainWindowRequested);
    connect(m_quit, &QAbstractButton::clicked, this, &MenuBarView::quitRequested);
}

void MenuBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
