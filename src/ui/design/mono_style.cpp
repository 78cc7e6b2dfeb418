/*
 * Gives menus, menu bars, spin boxes, combo boxes and scroll bars their own look on top of Fusion,
 * which still handles whatever the overrides pass on. Qt asks sizeFromContents() for the room,
 * subControlRect() for the places of the parts and the draw functions for the picture; these share
 * constants and helpers, so a changed offset must be changed in measuring and drawing alike.
 * Colours are looked up through ThemeScope at each drawing call and not stored. polish() also
 * installs the style as an event filter on controls the wheel turns, so that eventFilter() can
 * hand the wheel to a surrounding form.
 */
#include "ui/design/mono_style.h"

#include "ui/design/design_font.h"
#include "ui/design/kept_picture.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWheelEvent>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// A control the wheel turns: a combo box or a spin box (date and time pickers among them).
bool turnsWithTheWheel(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The scrolling form around `widget`, or null.
QAbstractScrollArea *scrollingForm(const QWidget *widget)
{
    // The search starts at the parent and ends at the window, so a control in a dialog never
    // scrolls a form in the window behind it. The cast comes before the window test, so a scroll
    // area that is itself a window still counts.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            return area;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

// Menu items: the text 12 in from either side, a column for check marks when any item has one,
// at least 32 between a title and its shortcut.
constexpr int itemPadding = 12;
constexpr int checkColumn = 18;
constexpr int shortcutGap = 32;
constexpr int submenuColumn = 16;
constexpr int menuMargin = 4;
constexpr int separatorHeight = 9;
constexpr int minimumItemHeight = 26;
constexpr qreal selectionRadius = 4;

// Spin boxes and combo boxes (the date and time pickers among them) take the look of the Mono text
// fields: an outline of radius 6 on the background, the text 10 in from the left, and the arrows
// in a column of their own on the right, clear of the text.
constexpr int fieldInsetX = 10;
constexpr int fieldInsetY = 5;
constexpr qreal fieldRadius = 6;
constexpr int arrowColumn = 22;
constexpr int arrowGap = 4;
constexpr qreal disabledOpacity = 0.35;

QFont itemFont()
{
    return DesignFont::body(12);
}

QFont shortcutFont()
{
    return DesignFont::mono(10);
}

// A menu item's text is its title and, after a tab, its shortcut.
std::pair<QString, QString> titleAndShortcut(const QString &text)
{
    // Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and a text without a
    // tab gives an empty shortcut.
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? std::pair{text, QString()} : std::pair{text.left(tab), text.mid(tab + 1)};
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

void drawCheck(QPainter *painter, const QRectF &box, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark is placed by fixed offsets from the centre, 8 wide and 6.5 high, so the box moves
    // it but does not scale it.
    const QPointF c = box.center();
    painter->drawPolyline(QPolygonF{c + QPointF(-4, 0), c + QPointF(-1.2, 3), c + QPointF(4, -3.5)});
    painter->restore();
}

// A chevron centred in `box`, pointing right, down or up; `size` is half its span.
void drawChevron(QPainter *painter, const QRectF &box, const QColor &color,
    Qt::ArrowType direction = Qt::RightArrow, qreal size = 4)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    // The chevron is half as deep as it is wide: at size 4 it spans 8 and is 4 deep.
    const qreal h = size / 2;
    QPolygonF line;
    switch (direction) {
    case Qt::DownArrow:
        line = {c + QPointF(-size, -h), c + QPointF(0, h), c + QPointF(size, -h)};
        break;
    case Qt::UpArrow:
        line = {c + QPointF(-size, h), c + QPointF(0, -h), c + QPointF(size, h)};
        break;
    // Every direction other than down and up is drawn pointing right.
    default:
        line = {c + QPointF(-h, -size), c + QPointF(h, 0), c + QPointF(-h, size)};
        break;
    }
    painter->drawPolyline(line);
    painter->restore();
}

// Where a field's text goes and where its arrows go.
QRect fieldTextRect(const QRect &r, bool arrows)
{
    // In a field 120 wide with arrows, the text starts at 10 and gets 120 - 10 - 26 = 84. The 1 at
    // top and bottom keeps it off the outline.
    return r.adjusted(fieldInsetX, 1, arrows ? -(arrowColumn + arrowGap) : -fieldInsetX, -1);
}

QRect arrowRect(const QRect &r)
{
    // QRect::right() is the last pixel inside, hence the 1: in a field 120 wide the column covers
    // pixels 98 to 119.
    return QRect(r.right() - arrowColumn + 1, r.top(), arrowColumn, r.height());
}

// A combo box's current item in its text rectangle: the icon, then the text, ending in "…" where
// the box is narrower than the item.
void drawComboLabel(const QStyleOptionComboBox &combo, const QRect &field, QPainter *painter)
{
    // `room` shrinks as the icon takes its share, while the clip stays on the whole field, so an
    // icon too large for it cannot paint over the arrow or the outline.
    QRect room = field;
    painter->save();
    painter->setClipRect(field);
    if (!combo.currentIcon.isNull()) {
        const QSize size = combo.iconSize;
        const QIcon::Mode mode
            = combo.state.testFlag(QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        combo.currentIcon.paint(painter,
            QRect(QPoint(room.left(), room.center().y() - size.height() / 2), size), Qt::AlignCenter, mode);
        room.setLeft(room.left() + size.width() + 6);
    }
    // An editable combo box shows its text in a line edit of its own; drawn here as well, it would
    // appear twice.
    if (!combo.editable && !combo.currentText.isEmpty()) {
        painter->setPen(combo.palette.color(QPalette::ButtonText));
        const QString text = combo.fontMetrics.elidedText(combo.currentText, Qt::ElideRight, room.width());
        painter->drawText(room, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
    painter->restore();
}

// The outlined plate of a spin box or combo box: `muted` around the one with keyboard focus.
void drawFieldFrame(const QStyleOptionComplex &option, QPainter *painter, const Theme &theme)
{
    const QRectF frame(option.rect);
    Squircle::fill(*painter, frame, fieldRadius, theme.bg);
    Squircle::strokeInside(*painter, frame, fieldRadius,
        option.state.testFlag(QStyle::State_HasFocus) ? theme.muted : theme.line);
}

void drawMenuItem(const QStyleOptionMenuItem &item, QPainter *painter, const Theme &theme)
{
    const QRect r = item.rect;
    // Filled before the type is looked at, so separators and the types that return early below
    // also get the menu's ground.
    painter->fillRect(r, theme.bg);
    switch (item.menuItemType) {
    case QStyleOptionMenuItem::Separator: {
        const int y = r.center().y();
        // The line is inset by half the padding, 6 pixels, on either side.
        painter->fillRect(QRect(r.left() + itemPadding / 2, y, r.width() - itemPadding, 1), theme.line);
        return;
    }
    case QStyleOptionMenuItem::Normal:
    case QStyleOptionMenuItem::DefaultItem:
    case QStyleOptionMenuItem::SubMenu:
        break;
    default:
        return;
    }
    const bool enabled = item.state & QStyle::State_Enabled;
    // The selection plate is for enabled items; a disabled one gets no highlight even when the
    // keyboard reaches it.
    if (enabled && (item.state & QStyle::State_Selected))
        Squircle::fill(
            *painter, QRectF(r).adjusted(menuMargin, 1, -menuMargin, -1), selectionRadius, theme.sel);
    const QColor ink = enabled ? theme.text : theme.muted;
    int x = r.left() + itemPadding;
    // Each item of such a menu moves in by the column, ticked or not, so that the titles line up.
    // The mark is centred in the first 14 of its 18 pixels, which leaves a gap before the title.
    if (item.menuHasCheckableItems) {
        if (item.checked)
            drawCheck(painter, QRectF(x, r.top(), checkColumn - 4, r.height()), ink);
        x += checkColumn;
    }
    const auto [title, shortcut] = titleAndShortcut(item.text);
    // An item with a submenu gives up 16 more pixels on the right for its chevron. The offsets
    // here are the ones sizeFromContents() adds up, so the two have to change together.
    const int right
        = r.right() - itemPadding - (item.menuItemType == QStyleOptionMenuItem::SubMenu ? submenuColumn : 0);
    painter->setFont(item.font);
    painter->setPen(ink);
    painter->drawText(QRect(x, r.top(), right - x, r.height()),
        int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic), title);
    if (!shortcut.isEmpty()) {
        painter->setFont(shortcutFont());
        painter->setPen(theme.muted);
        painter->drawText(QRect(x, r.top(), right - x, r.height()),
            int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine), shortcut);
    }
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
        drawChevron(painter,
            QRectF(r.right() - itemPadding - submenuColumn, r.top(), submenuColumn, r.height()), theme.muted);
}

void drawMenuBarItem(const QStyleOptionMenuItem &item, QPainter *painter, const Theme &theme)
{
    painter->fillRect(item.rect, theme.bg);
    const bool enabled = item.state & QStyle::State_Enabled;
    const bool open = item.state & (QStyle::State_Sunken | QStyle::State_Selected);
    // Being selected is not enough for the plate: the item must also be pressed, under the pointer
    // or focused. A pressed item meets both conditions by itself.
    if (enabled && open
        && (item.state & (QStyle::State_Sunken | QStyle::State_MouseOver | QStyle::State_HasFocus)))
        Squircle::fill(*painter, QRectF(item.rect).adjusted(1, 3, -1, -3), selectionRadius, theme.sel);
    painter->setFont(item.font);
    painter->setPen(enabled ? theme.text : theme.muted);
    painter->drawText(item.rect, int(Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic), item.text);
}

// The bar's background with the hairline that closes it off from the window below.
void drawMenuBarPanel(const QRect &rect, QPainter *painter, const Theme &theme)
{
    painter->fillRect(rect, theme.bg);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme.line);
}

// The width a combo box's pop-up list needs for its entries as its menu-like rows draw them: Qt
// widens the list by the entries' text alone and leaves out the rows' column for a check mark,
// which cuts the longest entry.
int listWidth(const QWidget *widget)
{
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    // A result of 0 leaves the list at the width of the box, since subControlRect() takes the
    // larger of the two.
    if (!combo)
        return 0;
    const QAbstractItemView *list = combo->view();
    // Both sides add the view's frame, 1 pixel and the menu margin: with a frame of 1 that is 2 ×
    // (1 + 1 + 4) = 12 on top of the widest entry.
    return list->sizeHintForColumn(combo->modelColumn()) + 2 * (list->frameWidth() + 1 + menuMargin);
}

} // namespace

MonoStyle::MonoStyle()
    : QProxyStyle(QStyleFactory::create(u"Fusion"_s))
{ }

void MonoStyle::polish(QWidget *widget)
{
    // The base style goes first, so that the fonts and the focus policy set below have the last
    // word.
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget))
        widget->setFont(itemFont());
    // Qt widens a combo box's pop-up list to the entries measured in the box's font: drawn in
    // another, the longest entry is cut.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->view()->setFont(combo->font());
    // The wheel gives these no focus, so that scrolling a form over one leaves it as it was.
    if (turnsWithTheWheel(widget)) {
        // Only the policy that takes focus from the wheel is narrowed; a control set to take no
        // focus, or focus by Tab alone, keeps its setting.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(this);
    }
}

void MonoStyle::unpolish(QWidget *widget)
{
    // The same test as in polish(), so the controls that were given the filter are the ones that
    // lose it.
    if (turnsWithTheWheel(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool MonoStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Inside a scrolling form the wheel turns a control only while it has the keyboard; otherwise
    // it scrolls the form.
    if (event->type() == QEvent::Wheel) {
        // The cast holds because polish() installs this filter on widgets only.
        const auto *control = static_cast<QWidget *>(watched);
        // With the keyboard focus, or with no form around it, the control gets the event in the
        // usual way.
        QAbstractScrollArea *form = control->hasFocus() ? nullptr : scrollingForm(control);
        if (form) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            // The event is rebuilt because its local position must be in the viewport's
            // coordinates; the global position, the deltas and the rest are carried over
            // unchanged.
            QWheelEvent passed(form->viewport()->mapFromGlobal(wheel->globalPosition()),
                wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QApplication::sendEvent(form->viewport(), &passed);
            // Stops the event here; otherwise the control would turn while the form scrolls.
            return true;
        }
    }
    // polish() copied the box's font to its list once; a font set later has to be copied again, or
    // the list would be measured in one font and drawn in another.
    if (event->type() == QEvent::FontChange) {
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            combo->view()->setFont(combo->font());
    }
    return QProxyStyle::eventFilter(watched, event);
}

int MonoStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return 24;
    // Room for the 1-pixel lines that PE_FrameMenu draws around the menu.
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return menuMargin;
    case PM_MenuBarPanelWidth:
        return 0;
    case PM_MenuBarHMargin:
        return menuMargin;
    case PM_MenuBarItemSpacing:
        return 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect MonoStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl part, const QWidget *widget) const
{
    if (control == CC_SpinBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            const QRect r = box->rect;
            const bool arrows = box->buttonSymbols != QAbstractSpinBox::NoButtons;
            const QRect column = arrowRect(r);
            switch (part) {
            case SC_SpinBoxFrame:
                return r;
            case SC_SpinBoxEditField:
                return fieldTextRect(r, arrows);
            case SC_SpinBoxUp:
                // The two halves meet without overlap, and the upper one takes the odd pixel: a
                // column 25 high splits into 13 for up and 12 for down. Without buttons both are
                // empty.
                return arrows ? column.adjusted(0, 0, 0, -column.height() / 2) : QRect();
            case SC_SpinBoxDown:
                return arrows ? column.adjusted(0, column.height() - column.height() / 2, 0, 0) : QRect();
            default:
                return {};
            }
        }
    }
    if (control == CC_ComboBox) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            const QRect r = box->rect;
            switch (part) {
            case SC_ComboBoxFrame:
                return r;
            case SC_ComboBoxListBoxPopup:
                // The list may grow wider than the box for its longest entry, but never narrower;
                // position and height stay those of the box.
                return QRect(r.topLeft(), QSize(std::max(r.width(), listWidth(widget)), r.height()));
            case SC_ComboBoxEditField:
                return fieldTextRect(r, true);
            case SC_ComboBoxArrow:
                return arrowRect(r);
            default:
                return {};
            }
        }
    }
    // Null when the option belongs to another kind of control, which then goes to the base style.
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, part, widget);
    // No arrow buttons: the groove is the whole bar and the handle runs along all of it.
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    // With nothing to scroll the handle keeps the full length; drawComplexControl() leaves it
    // undrawn in that case.
    int handle = length;
    if (bar->maximum != bar->minimum) {
        // Worked out in 64 bits, since the difference of two ints, or the page step times the
        // length, can overflow an int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        // The handle takes the share of the bar that a page has of the whole content: with a range
        // of 300, a page of 100 and a bar of 200 it is 100 × 200 / 400 = 50 long.
        handle = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
        // Asked through proxy(), so that a style wrapped around this one can change the minimum.
        const int minimum = proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget);
        if (handle < minimum || range > INT_MAX / 2)
            handle = minimum;
        // On a bar shorter than the minimum the handle is cut to the bar, which keeps `length -
        // handle` below from going negative.
        handle = std::min(handle, length);
    }
    // The position is mapped onto the free length beside the handle: a bar of 200 with a handle of
    // 24 leaves 176, so halfway through the range the handle starts at 88.
    const int start = sliderPositionFromValue(
        bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    // Builds a part from its start and size along the bar, at the bar's full thickness, for either
    // orientation.
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(r.left() + from, r.top(), size, r.height())
                          : QRect(r.left(), r.top() + from, r.width(), size);
    };
    QRect result;
    switch (part) {
    case SC_ScrollBarGroove:
        result = r;
        break;
    case SC_ScrollBarSlider:
        result = along(start, handle);
        break;
    case SC_ScrollBarSubPage:
        result = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        // The page areas and the handle tile the bar with no gap: with a start of 88 and a handle
        // of 24 in 200 they cover 0 to 88, 88 to 112 and 112 to 200.
        result = along(start + handle, length - start - handle);
        break;
    default:
        return {};
    }
    // The parts are laid out from left to right; this mirrors them where the layout runs from
    // right to left.
    return visualRect(bar->direction, r, result);
}

QSize MonoStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    if (type == CT_SpinBox || type == CT_ComboBox) {
        // `size` is the text's; the field adds its insets, the arrow column and the outline.
        const auto *box = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        // A combo box's option is no spin box option, so `box` is null there and the arrow column
        // is always counted. The sides come to 10 + 26 = 36 with arrows and 20 without.
        const bool arrows = !box || box->buttonSymbols != QAbstractSpinBox::NoButtons;
        const int sides = fieldInsetX + (arrows ? arrowColumn + arrowGap : fieldInsetX);
        // The height is never less than a line of the widget's font, even if the contents reported
        // are lower.
        return {size.width() + sides,
            std::max(size.height(), DesignFont::lineHeight(widget ? widget->font() : QFont()))
                + 2 * fieldInsetY};
    }
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type == CT_MenuBarItem && item)
        return {DesignFont::textWidth(item->font, item->text) + 2 * itemPadding,
            DesignFont::lineHeight(item->font) + 10};
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {size.width(), separatorHeight};
    const auto [title, shortcut] = titleAndShortcut(item->text);
    // Adds up the columns that drawMenuItem() lays out: a title of 60 with a shortcut of 40, in a
    // menu with check marks, needs 24 + 60 + 18 + 32 + 40 = 174.
    int width = 2 * itemPadding + DesignFont::textWidth(item->font, title);
    if (item->menuHasCheckableItems)
        width += checkColumn;
    if (!shortcut.isEmpty())
        width += shortcutGap + DesignFont::textWidth(shortcutFont(), shortcut);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += submenuColumn;
    return {width, std::max(minimumItemHeight, DesignFont::lineHeight(item->font) + 10)};
}

void MonoStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    if (control == CC_SpinBox || control == CC_ComboBox) {
        const Theme theme = ThemeScope::of(widget);
        painter->save();
        // Set before anything is drawn, so the plate, the outline and the arrows fade together;
        // the restore() at the end takes it back.
        if (!option->state.testFlag(State_Enabled))
            painter->setOpacity(disabledOpacity);
        drawFieldFrame(*option, painter, theme);
        if (const auto *box = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            if (box->buttonSymbols != QAbstractSpinBox::NoButtons) {
                const QRect up = subControlRect(CC_SpinBox, box, SC_SpinBoxUp, widget);
                const QRect down = subControlRect(CC_SpinBox, box, SC_SpinBoxDown, widget);
                // An arrow that cannot step any further, as at the end of the range, is drawn in
                // the fainter `line`.
                const auto ink = [&](QAbstractSpinBox::StepEnabledFlag step) {
                    return box->stepEnabled.testFlag(step) ? theme.text : theme.line;
                };
                // The shifts move both arrows 2 pixels in from the right edge and 2 towards each
                // other, so they read as a pair rather than sit in the middle of their halves.
                drawChevron(painter, QRectF(up).translated(-arrowGap / 2, 2),
                    ink(QAbstractSpinBox::StepUpEnabled), Qt::UpArrow, 3);
                drawChevron(painter, QRectF(down).translated(-arrowGap / 2, -2),
                    ink(QAbstractSpinBox::StepDownEnabled), Qt::DownArrow, 3);
            }
        } else if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            drawChevron(painter,
                QRectF(subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget))
                    .translated(-arrowGap / 2, 0),
                theme.muted, Qt::DownArrow);
        }
        painter->restore();
        return;
    }
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Theme theme = ThemeScope::of(widget);
    painter->fillRect(bar->rect, theme.bg);
    if (bar->maximum == bar->minimum)
        return; // nothing to scroll: no handle
    // The handle reacts only when it is itself the active part; a pointer or a press on the groove
    // beside it changes nothing.
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    const bool hovered = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
    // A thin handle that widens under the pointer.
    const qreal thickness = pressed || hovered ? 6 : 4;
    QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (bar->orientation == Qt::Horizontal) {
        // The handle is centred across the bar and shortened by 2 pixels at either end, so it
        // never touches the ends of the bar. The area that takes the mouse stays the full one from
        // subControlRect().
        const qreal y = handle.center().y() - thickness / 2;
        handle = QRectF(handle.left() + 2, y, handle.width() - 4, thickness);
    } else {
        const qreal x = handle.center().x() - thickness / 2;
        handle = QRectF(x, handle.top() + 2, thickness, handle.height() - 4);
    }
    // From a kept picture on the bar's own ground (see KeptPicture::draw for why opaque).
    const QColor ink = withAlpha(theme.muted, pressed ? 0.9 : hovered ? 0.7 : 0.45);
    // The picture covers whole pixels, and `offset` keeps the fraction that is lost: a handle
    // starting at 3.5 gives a box starting at 3 and an offset of 0.5.
    const QRect box = handle.toAlignedRect();
    const QPointF offset = handle.topLeft() - box.topLeft();
    // The numbers passed are what the drawing depends on besides its size: the ink with its alpha,
    // the thickness and the offset in 64ths of a pixel, 0.5 becoming 32. Whatever else the drawing
    // comes to depend on belongs in this list too.
    KeptPicture::draw(
        *painter, box.topLeft(), box.size(), u"scroll-handle",
        {ink.rgba(), quint64(thickness), quint64(qRound(offset.x() * 64)), quint64(qRound(offset.y() * 64))},
        [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // Drawn in the picture's own coordinates, so the handle starts at `offset` and not at
            // its place in the bar.
            p.drawRoundedRect(QRectF(offset, handle.size()), thickness / 2, thickness / 2);
        },
        theme.bg);
}

void MonoStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    switch (element) {
    case CE_MenuItem:
        // An option of another type leaves `item` null, and the element falls through to the base
        // style after the switch.
        if (item) {
            drawMenuItem(*item, painter, ThemeScope::of(widget));
            return;
        }
        break;
    case CE_MenuBarItem:
        if (item) {
            drawMenuBarItem(*item, painter, ThemeScope::of(widget));
            return;
        }
        break;
    case CE_MenuBarEmptyArea:
        // The same panel as PE_PanelMenuBar, so the hairline runs on below the part of the bar
        // without items.
        drawMenuBarPanel(option->rect, painter, ThemeScope::of(widget));
        return;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, ThemeScope::of(widget).bg);
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        // Draws nothing, in keeping with subControlRect(), which gives the line buttons no room.
        return;
    case CE_ComboBoxLabel:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            // Takes the same rectangle as the edit field, so the text sits in the same place
            // whether or not the box is editable.
            drawComboLabel(*combo, subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget), painter);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MonoStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenuBar:
        drawMenuBarPanel(option->rect, painter, ThemeScope::of(widget));
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect, ThemeScope::of(widget).bg);
        return;
    case PE_PanelButtonTool: {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Fusion darkens the panel of a checked tool button, which vanishes on a dark surface; there
        // it is filled in `line`, lighter than the surface as the light panel is darker than its own.
        const Theme theme = ThemeScope::of(widget);
        if (option->state.testFlag(State_On) && theme.isDark)
            painter->fillRect(option->rect.adjusted(2, 2, -2, -2), theme.line);
        return;
    }
    case PE_FrameMenu: {
        // The four edges lie inside the rectangle, since right() and bottom() are its last pixels,
        // and fill just the 1 pixel that PM_MenuPanelWidth reserves.
        const QRect r = option->rect;
        const QColor line = ThemeScope::of(widget).line;
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
        painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}
