/*
 * Builds the general settings rows and ties each control to its stored key in Defaults. Controls
 * that hold a plain code are bound in one call, while the two pickers and the start screen menu
 * are wired in two halves: a follow that pushes the stored code into the control, and a picked
 * signal that writes the chosen code back. The menu button keeps no code of its own. A choice in
 * it only emits picked, and its caption changes when setCode() is called from the stored value.
 */
#include "ui/settings/general_settings_pane.h"

#include "platform/api/platform_texts.h"
#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/mono_border.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/theme_scope.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"
#include "ui/settings/theme_picker.h"
#include "ui/state/start_screen.h"

#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int menuPadX = 8;
constexpr int menuPadY = 4;

} // namespace

StartScreenMenu::StartScreenMenu(QWidget *parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each action captures the code of its own screen, so the handler need not work out which
    // action fired.
    for (const StartScreen screen : StartScreens::all) {
        const auto code = static_cast<qint64>(screen);
        connect(m_menu->addAction(StartScreens::label(screen)), &QAction::triggered, this,
            [this, code] { Q_EMIT picked(code); });
    }
    MonoBorder::apply(this, 5);
    // The menu opens at the button's bottom left corner in screen coordinates. popup() returns at
    // once, so the choice arrives later through the action's signal.
    connect(
        this, &QAbstractButton::clicked, this, [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
}

// The width depends on the caption and the size policy is fixed, so a new caption needs
// updateGeometry() as well as a repaint; otherwise a longer name would be cut off.
void StartScreenMenu::setCode(qint64 code)
{
    const auto screen = StartScreens::fromCode(code);
    setText((screen ? StartScreens::label(*screen) : QString()) + u" ▾"_s);
    updateGeometry();
    update();
}

QSize StartScreenMenu::sizeHint() const
{
    const QFont font = DesignFont::body(12);
    return {DesignFont::textWidth(font, text()) + 2 * menuPadX, DesignFont::lineHeight(font) + 2 * menuPadY};
}

void StartScreenMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    if (isDown()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.sel);
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    p.setFont(DesignFont::body(12));
    p.setPen(theme.text);
    p.drawText(rect().adjusted(menuPadX, 0, -menuPadX, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), 5, theme);
}

GeneralSettingsPane::GeneralSettingsPane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_appearance(
          new MonoSegmented({{qint64(0), u"시스템"_s}, {qint64(1), u"라이트"_s}, {qint64(2), u"다크"_s}}))
    , m_themes(new ThemePicker)
    , m_accents(new AccentPicker)
    , m_startScreen(new StartScreenMenu)
    , m_firstWeekday(new MonoSegmented({{qint64(1), u"일요일"_s}, {qint64(2), u"월요일"_s}}))
    , m_trayWindow(new MonoToggle)
{
    // The lambdas below keep a reference to this Defaults object, so it has to outlive the pane.
    Defaults &defaults = *environment.defaults;
    SettingBinding::bind(m_appearance, defaults, Settings::appearance);
    SettingBinding::follow(defaults, Settings::surfaceTheme, m_themes,
        [picker = m_themes](qint64 code) { picker->setSelection(code); });
    // The theme picker follows the accent as well as the surface theme, but its own picks write
    // the surface theme alone.
    SettingBinding::follow(defaults, Settings::accentChoice, m_themes,
        [picker = m_themes](qint64 code) { picker->setAccent(code); });
    connect(m_themes, &ThemePicker::picked, this,
        [&defaults](qint64 code) { defaults.set(Settings::surfaceTheme, code); });
    SettingBinding::follow(defaults, Settings::accentChoice, m_accents,
        [picker = m_accents](qint64 code) { picker->setSelection(code); });
    connect(m_accents, &AccentPicker::picked, this,
        [&defaults](qint64 code) { defaults.set(Settings::accentChoice, code); });
    SettingBinding::follow(defaults, Settings::startScreen, m_startScreen,
        [menu = m_startScreen](qint64 code) { menu->setCode(code); });
    connect(m_startScreen, &StartScreenMenu::picked, this,
        [&defaults](qint64 code) { defaults.set(Settings::startScreen, code); });
    SettingBinding::bind(m_firstWeekday, defaults, Settings::firstWeekday);
    SettingBinding::bind(m_trayWindow, defaults, Settings::showMenuBarExtra);

    auto *group = new SettingGroup(u"General"_s);
    group->add(new SettingRow(u"모양"_s, PlatformTexts::appearanceHelp(), m_appearance));
    group->add(new SettingStack(
        u"테마"_s, u"바탕 색 세트. 블랙은 다크 모드에서 완전한 검정(OLED)입니다"_s, m_themes));
    group->add(new SettingStack(u"포인트 색"_s, u"오늘 표시, 링크, 타이머 진행에 쓰입니다"_s, m_accents));
    group->add(new SettingRow(u"시작 화면"_s, {}, m_startScreen));
    group->add(new SettingRow(u"한 주의 시작"_s, {}, m_firstWeekday));
    group->add(
        new SettingRow(u"메뉴 막대에 오늘 할 일 표시"_s, PlatformTexts::trayWindowHelp(), m_trayWindow));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}
