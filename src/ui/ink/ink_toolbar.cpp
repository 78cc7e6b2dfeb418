/*
 * Shows the pen settings held in InkToolState as two bars, a collapsed and a full one, with one of
 * them visible at a time. A click on a tool, colour or width writes to that state and calls
 * changed(), which runs refresh() and then emits toolsChanged(). refresh() reads the settings back
 * from the state, so the controls follow it and decide nothing themselves. Opening or collapsing
 * the bar and removing a colour only refresh. Undo and redo are actions passed in from outside and
 * shared by both bars.
 */
#include "ui/ink/ink_toolbar.h"

#include "core/ink/ink_prefs.h"
#include "core/ink/ink_tool_state.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/icons.h"
#include "ui/design/sideways_scroll.h"
#include "ui/ink/ink_color_popover.h"
#include "ui/ink/ink_swatch.h"
#include "ui/ink/ink_width_dot.h"
#include "ui/ink/ink_width_popover.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Room on either side of the width button's text.
constexpr int sizeButtonPadding = 6;

constexpr int symbolSize = 16;

QToolButton *iconButton(const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setIconSize(QSize(symbolSize, symbolSize));
    return button;
}

} // namespace

// Both actions must be non-null and stay alive with the toolbar, as applyIcons() uses them
// unchecked at each palette change. Both bars are built before applyIcons() and refresh() run,
// because these touch widgets of either bar; later switching only shows one and hides the other.
InkToolbar::InkToolbar(InkToolState &tools, QAction *undo, QAction *redo, QWidget *parent)
    : QWidget(parent)
    , m_tools(tools)
    , m_open(tools.toolbarOpen())
    , m_undo(undo)
    , m_redo(redo)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_collapsed = buildCollapsedBar(undo, redo);
    m_full = buildFullBar(undo, redo);
    layout->addWidget(m_collapsed);
    layout->addWidget(m_full);
    applyIcons();
    refresh();
}

QWidget *InkToolbar::buildCollapsedBar(QAction *undo, QAction *redo)
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    m_collapsedSymbol = new QLabel(bar);
    m_collapsedSymbol->setFixedSize(symbolSize, symbolSize);
    m_collapsedDot = new InkDot(m_tools.color(), 10, bar);
    m_collapsedLabel = new QLabel(bar);
    m_collapsedLabel->setTextFormat(Qt::PlainText);
    QFont mono;
    mono.setFamilies(DesignFont::monoFamilies());
    mono.setPixelSize(11);
    m_collapsedLabel->setFont(mono);
    m_expand = new QToolButton(bar);
    m_expand->setAutoRaise(true);
    m_expand->setText(u"도구 ▾"_s);
    row->addWidget(m_collapsedSymbol);
    row->addWidget(m_collapsedDot);
    row->addWidget(m_collapsedLabel);
    row->addStretch();
    row->addLayout(historyButtons(undo, redo));
    row->addWidget(m_expand);
    connect(m_expand, &QToolButton::clicked, this, [this] { setOpen(true); });
    return bar;
}

QWidget *InkToolbar::buildFullBar(QAction *undo, QAction *redo)
{
    auto *full = new QWidget(this);
    auto *ends = new QHBoxLayout(full);
    ends->setContentsMargins(0, 0, 10, 0);
    ends->setSpacing(6);
    // A pane too narrow for the whole row scrolls the tools, colours and widths sideways; no control
    // is squeezed, and undo, redo, clear and collapse stay in view at the right end.
    auto *scroll = new SidewaysScroll(full);
    auto *bar = new QWidget(scroll);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 0, 6);
    row->setSpacing(8);

    // The tool picker: one segment per tool, its name as the tooltip.
    auto *picker = new QWidget(bar);
    picker->setAccessibleName(u"도구"_s);
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A button group is exclusive by default: checking one button unchecks the previous one, so
    // refresh() needs to check only the current tool's.
    auto *group = new QButtonGroup(picker);
    for (InkTool tool : InkTools::all) {
        auto *button = new QToolButton(picker);
        button->setCheckable(true);
        button->setToolTip(InkTools::label(tool));
        button->setAccessibleName(InkTools::label(tool));
        button->setIconSize(QSize(symbolSize, symbolSize));
        group->addButton(button);
        segments->addWidget(button);
        m_toolButtons.insert(tool, button);
        // Connected to clicked, which setChecked() does not emit; refresh() can therefore check a
        // button without setting the tool again.
        connect(button, &QToolButton::clicked, this, [this, tool] {
            m_tools.setTool(tool);
            changed();
        });
    }
    row->addWidget(picker);

    m_colorGroup = new QWidget(bar);
    m_colorLayout = new QHBoxLayout(m_colorGroup);
    m_colorLayout->setContentsMargins(0, 0, 0, 0);
    m_colorLayout->setSpacing(4);
    for (const QColor &color : InkPrefs::basePalette()) {
        auto *swatch = new InkSwatch(color, m_colorGroup);
        m_baseSwatches.append(swatch);
        m_colorLayout->addWidget(swatch);
        connect(swatch, &InkSwatch::clicked, this, [this, color] {
            m_tools.setColor(color);
            changed();
        });
    }
    // Also marks the end of the swatches: rebuildCustomSwatches() inserts the added colours in
    // front of this button.
    m_addColor = iconButton(u"펜 색 추가 (추가한 색은 오른쪽 클릭으로 지웁니다)"_s, m_colorGroup);
    m_colorLayout->addWidget(m_addColor);
    connect(m_addColor, &QToolButton::clicked, this, &InkToolbar::openColorPopover);
    row->addWidget(m_colorGroup);

    auto *widths = new QHBoxLayout;
    widths->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        // The dots are made with 5, 9 and 13 for every tool. The width a dot stands for is looked
        // up among the current tool's presets at the click, so a change of tool needs no new
        // connections.
        auto *dot = new InkWidthDot(5 + 4 * i, bar);
        m_dots.append(dot);
        widths->addWidget(dot);
        connect(dot, &InkWidthDot::clicked, this, [this, i] {
            m_tools.setWidth(InkTools::presets(m_tools.tool())[i]);
            changed();
        });
    }
    m_sizeButton = new QPushButton(bar);
    QFont small = m_sizeButton->font();
    small.setPixelSize(11);
    // Set before the width is measured below, which relies on this font's metrics.
    m_sizeButton->setFont(small);
    // As wide as the longest size text, not a dialog button's least width, so the row fits the
    // editor pane of a narrow window whole.
    m_sizeButton->setFixedWidth(
        m_sizeButton->fontMetrics().horizontalAdvance(u"00.0pt"_s) + 2 * sizeButtonPadding);
    widths->addWidget(m_sizeButton);
    connect(m_sizeButton, &QPushButton::clicked, this, &InkToolbar::openWidthPopover);
    row->addLayout(widths);

    row->addStretch();
    scroll->setStrip(bar);
    // Taken once the row is filled, since the height hint comes from the controls in it.
    scroll->setFixedHeight(bar->sizeHint().height());
    ends->addWidget(scroll, 1);

    ends->addLayout(historyButtons(undo, redo));
    m_clear = iconButton(u"모두 지우기"_s, full);
    m_collapse = iconButton(u"도구 막대 접기"_s, full);
    ends->addWidget(m_clear);
    ends->addWidget(m_collapse);
    // The toolbar only passes the request on; it has no access to the drawing.
    connect(m_clear, &QToolButton::clicked, this, &InkToolbar::clearRequested);
    connect(m_collapse, &QToolButton::clicked, this, [this] { setOpen(false); });
    return full;
}

// Called once for each bar, making separate buttons on the same two actions. Enabled state and
// icon live in the action, so both bars show the same. The buttons start as children of the
// toolbar and move to the bar when the returned layout is added to its row.
QHBoxLayout *InkToolbar::historyButtons(QAction *undo, QAction *redo)
{
    auto *pair = new QHBoxLayout;
    pair->setSpacing(6);
    for (QAction *action : {undo, redo}) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIconSize(QSize(symbolSize, symbolSize));
        button->setDefaultAction(action);
        pair->addWidget(button);
    }
    return pair;
}

// Stores the choice in the state too, where the constructor reads it for the next toolbar. No
// toolsChanged() here, since the pen is the same.
void InkToolbar::setOpen(bool open)
{
    m_open = open;
    m_tools.setToolbarOpen(open);
    refresh();
}

void InkToolbar::setClearEnabled(bool enabled)
{
    m_clear->setEnabled(enabled);
}

QString InkToolbar::collapsedText() const
{
    return m_collapsedLabel->text();
}

// Base colours first, then the added ones. The pointers to added swatches are good only until the
// list of custom colours changes, when rebuildCustomSwatches() replaces them.
QList<InkSwatch *> InkToolbar::swatches() const
{
    return m_baseSwatches + m_customSwatches;
}

// Updates the hidden bar along with the visible one, so that it is already right when setOpen()
// shows it. Repeated calls do no harm.
void InkToolbar::refresh()
{
    const InkTool tool = m_tools.tool();
    const bool eraser = tool == InkTool::eraser;
    const QString pen = InkPrefs::hex(m_tools.color());
    const QString size = m_tools.sizeText();

    // A label holds a finished pixmap that does not follow the palette, so the symbol is drawn
    // again here in the current text colour.
    m_collapsedSymbol->setPixmap(Icons::icon(InkTools::symbol(tool), palette().color(QPalette::ButtonText))
                                     .pixmap(symbolSize, symbolSize));
    m_collapsedDot->setVisible(!eraser);
    m_collapsedDot->setColor(m_tools.color());
    m_collapsedLabel->setText(InkTools::label(tool) + u" · "_s + size);

    m_toolButtons.value(tool)->setChecked(true);
    m_colorGroup->setVisible(!eraser);
    // Must come before the selection loop: new swatches start unselected and would otherwise miss
    // their ring.
    rebuildCustomSwatches();
    // Colours are matched by their hex text, so differences too fine for the text to express do
    // not count.
    for (InkSwatch *swatch : swatches())
        swatch->setSelected(InkPrefs::hex(swatch->color()) == pen);
    const std::array<double, 3> presets = InkTools::presets(tool);
    const double width = m_tools.width();
    // The tolerance absorbs small deviations: for a preset of 2.0 a width of 2.04 selects the dot,
    // 2.06 does not. A width between the presets leaves all dots unselected.
    for (qsizetype i = 0; i < m_dots.size(); ++i) {
        m_dots[i]->setSelected(std::abs(width - presets[i]) < 0.05);
        m_dots[i]->setToolTip(QString::asprintf("굵기 %lf", presets[i]));
    }
    m_sizeButton->setText(size);
    // Keeps the title of an open panel in step while a width is being chosen in it. A closed one
    // is skipped, as openWidthPopover() fills it before showing.
    if (m_widthPopover && m_widthPopover->isVisible())
        m_widthPopover->setState(InkTools::label(tool) + u" 굵기 · "_s + size, InkTools::range(tool), width);

    m_collapsed->setVisible(!m_open);
    m_full->setVisible(m_open);
}

// Replaces the added swatches only when the stored list differs from the one last shown, so an
// ordinary refresh after a click keeps the existing widgets.
void InkToolbar::rebuildCustomSwatches()
{
    const QStringList custom = m_tools.customHex();
    if (custom == m_shownCustom)
        return;
    m_shownCustom = custom;
    // A swatch may be the one whose menu asked for this.
    for (InkSwatch *swatch : std::as_const(m_customSwatches)) {
        // Deletion waits for the event loop, so the swatch is hidden at once; it would otherwise
        // stay on the bar outside the layout.
        m_colorLayout->removeWidget(swatch);
        swatch->hide();
        swatch->deleteLater();
    }
    m_customSwatches.clear();
    for (const QString &hex : custom) {
        // An entry that does not read as a colour gets no swatch.
        const std::optional<QColor> color = InkPrefs::color(hex);
        if (!color)
            continue;
        auto *swatch = new InkSwatch(*color, m_colorGroup);
        swatch->setContextMenuPolicy(Qt::CustomContextMenu);
        m_customSwatches.append(swatch);
        // The index is looked up for each swatch because every insertion pushes the add button one
        // place right. After n base swatches the first goes to n and the second to n + 1, which
        // keeps the stored order.
        m_colorLayout->insertWidget(m_colorLayout->indexOf(m_addColor), swatch);
        connect(swatch, &InkSwatch::clicked, this, [this, color = *color] {
            m_tools.setColor(color);
            changed();
        });
        // The stored text is captured, not the colour, so that removal names exactly the entry
        // this swatch was made from.
        connect(swatch, &InkSwatch::customContextMenuRequested, this, [this, swatch, hex](const QPoint &at) {
            QMenu menu(this);
            QAction *remove = menu.addAction(u"이 색 지우기"_s);
            // exec() returns null when the menu is dismissed, which never equals the action, so
            // nothing is removed then.
            if (menu.exec(swatch->mapToGlobal(at)) == remove)
                removeColor(hex);
        });
    }
}

// Ends in changed(), which builds the new swatch if the list has changed, selects it and tells
// listeners about the new pen colour.
void InkToolbar::addColor(const QColor &color)
{
    m_tools.addCustomColor(color);
    // The pen takes the colour as its text reads back, so that it matches its swatch.
    m_tools.setColor(InkPrefs::color(InkPrefs::hex(color)).value_or(color));
    changed();
}

// Sets no pen colour, which is why it calls refresh() and not changed().
void InkToolbar::removeColor(const QString &hex)
{
    m_tools.removeCustomColor(hex);
    refresh();
}

void InkToolbar::openColorPopover()
{
    // The panel is created at the first use and then kept. Connecting inside this block makes the
    // connection once; doing it at each opening would add the colour several times per
    // confirmation.
    if (!m_colorPopover) {
        m_colorPopover = new InkColorPopover(m_tools.color(), this);
        connect(m_colorPopover, &InkColorPopover::added, this, &InkToolbar::addColor);
    }
    // Needed at every opening, since a reused panel still holds the colour of its last use.
    m_colorPopover->setChosenColor(m_tools.color());
    m_colorPopover->popUp(m_addColor);
}

void InkToolbar::openWidthPopover()
{
    if (!m_widthPopover) {
        m_widthPopover = new InkWidthPopover(this);
        connect(m_widthPopover, &InkWidthPopover::widthChosen, this, [this](double width) {
            m_tools.setWidth(width);
            changed();
        });
    }
    const InkTool tool = m_tools.tool();
    // Filled before it is shown, because refresh() updates only a visible panel and the tool may
    // have changed since the last opening.
    m_widthPopover->setState(
        InkTools::label(tool) + u" 굵기 · "_s + m_tools.sizeText(), InkTools::range(tool), m_tools.width());
    m_widthPopover->popUp(m_sizeButton);
}

// Refreshes before emitting, so that receivers of toolsChanged() find the toolbar already up to
// date.
void InkToolbar::changed()
{
    refresh();
    Q_EMIT toolsChanged();
}

void InkToolbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Icons have their colour painted in, so they are made anew for the new palette. refresh()
        // follows for the collapsed bar's symbol, which applyIcons() does not cover.
        applyIcons();
        refresh();
    }
}

// Undo and redo get their icons on the actions themselves, which reaches the buttons of both bars
// and whatever else displays those actions' icons.
void InkToolbar::applyIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it)
        it.value()->setIcon(Icons::icon(InkTools::symbol(it.key()), ink));
    m_addColor->setIcon(Icons::icon(u"plus.circle"_s, ink));
    m_clear->setIcon(Icons::icon(u"trash"_s, ink));
    m_collapse->setIcon(Icons::icon(u"chevron.up"_s, ink));
    m_undo->setIcon(Icons::icon(u"arrow.uturn.backward"_s, ink));
    m_redo->setIcon(Icons::icon(u"arrow.uturn.forward"_s, ink));
}
