/*
 * Lays out the bar at the top of the main window: the tabs, the way into the command palette, the
 * date and the sign-in control. rebuild drops the whole row and makes it anew, at construction and
 * whenever the layout class or the signed-in state changes, so the controls can be built for those
 * two and need not follow them. The chosen tab, hover and theme are read while painting and never
 * need a rebuild. Clicks change AppState or leave as signInRequested; the tab buttons then follow
 * AppState's tabChanged.
 */
#include "ui/shell/mono_header.h"

#include "core/store/fmt.h"
#include "core/sync/sync_engine.h"
#include "platform/api/day_watch.h"
#include "ui/design/design_font.h"
#include "ui/design/icon_button.h"
#include "ui/design/layout_items.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_border.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QString searchPlaceholder = u"검색 또는 명령…"_s;
const QString signInText = u"로그인"_s;
// The compact header's symbol buttons.
constexpr int iconButtonSide = 36;
constexpr int iconSize = 16;

// One tab of the switch: its label on a `sel` plate while selected. It never takes the keyboard
// focus, so typing after a switch goes to the screen shown and Space never switches tabs; Ctrl+1 to
// Ctrl+5 are its keys.
class TabButton : public QAbstractButton
{
public:
    TabButton(AppState *state, MainTab tab, bool compact, QWidget *parent)
        : QAbstractButton(parent)
        , m_state(state)
        , m_tab(tab)
        , m_compact(compact)
    {
        setText(MainTabs::label(tab));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(text());
        // The click changes only the shared state. The plate moves on tabChanged, so a switch made
        // elsewhere looks the same.
        connect(this, &QAbstractButton::clicked, this, [this] { m_state->setTab(m_tab); });
        connect(state, &AppState::tabChanged, this, [this] {
            // The selected label is set in a heavier weight and may need another width, so the
            // layout has to ask for the size again.
            updateGeometry();
            update();
        });
        // Only compact tabs may be squeezed below their size hint; elsewhere the width is fixed to
        // it.
        setSizePolicy(compact ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font(selected()));
        const int inset = m_compact ? 6 : 12;
        // The inset on both sides plus one spare pixel: a label 40 wide asks for 40 + 24 + 1 = 65,
        // or 53 when compact.
        return {metrics.horizontalAdvance(text()) + 2 * inset + 1, metrics.height() + 10};
    }
    QSize minimumSizeHint() const override
    {
        if (!m_compact)
            return sizeHint();
        const QSize full = sizeHint();
        // Allows the bar to take a fifth of the width: 53 becomes 42. paintEvent makes up for it
        // by shrinking the label.
        return {int(full.width() * 0.8), full.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected())
            Squircle::fill(painter, rect(), 6, theme.sel);
        else if (underMouse())
            Squircle::fill(painter, rect(), 6, theme.hover);
        QFont f = font(selected());
        const int inset = m_compact ? 6 : 12;
        const QRect textRect = rect().adjusted(inset, 0, -inset, 0);
        // A label short of room shrinks to 80 % before it is cut.
        const int needed = QFontMetrics(f).horizontalAdvance(text());
        QString label = text();
        if (needed > textRect.width()) {
            // Scaled by the room there is, but not below 0.8. At width 42 a label of 40 has 30
            // left, a ratio of 0.75, so 0.8 applies and a 13 pixel font becomes 10. What still
            // does not fit is elided.
            f.setPixelSize(qMax(1, int(f.pixelSize() * qMax(0.8, double(textRect.width()) / needed))));
            if (QFontMetrics(f).horizontalAdvance(label) > textRect.width())
                label = QFontMetrics(f).elidedText(label, Qt::ElideRight, textRect.width());
        }
        painter.setFont(f);
        painter.setPen(selected() ? theme.text : theme.muted);
        painter.drawText(rect(), Qt::AlignCenter, label);
    }
    // Hover is read from underMouse during painting, so entering and leaving only have to ask for
    // a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    bool selected() const { return m_state->tab() == m_tab; }
    static QFont font(bool selected)
    {
        return DesignFont::body(13, selected ? QFont::Medium : QFont::Normal);
    }

    AppState *m_state;
    MainTab m_tab;
    bool m_compact;
};

// The outlined button that opens the command palette.
class SearchPill : public QAbstractButton
{
public:
    SearchPill(int width, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(searchPlaceholder);
        setAccessibleName(searchPlaceholder);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedWidth(width);
        setFixedHeight(QFontMetrics(DesignFont::body(12)).height() + 10);
        // Drawn with the same corner value, 6, as the hover fill, so that the two shapes match.
        // The pill can be reached with Tab, hence the focus highlight.
        MonoBorder::apply(this, 6)->setFocusHighlight(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            Squircle::fill(painter, rect(), 6, theme.hover);
        const QRect inner = rect().adjusted(10, 0, -10, 0);
        const QString hint = Shortcuts::hint(Shortcuts::palette());
        const QFont hintFont = DesignFont::mono(11);
        // The key hint is measured first and always drawn whole; the placeholder gets the rest. At
        // width 200 the inside is 180, so a hint of 40 leaves 180 - 40 - 8 = 132 before the text
        // is elided.
        const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(hint);
        painter.setPen(theme.muted);
        painter.setFont(hintFont);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, hint);
        const QFont body = DesignFont::body(12);
        painter.setFont(body);
        const QRect placeholder = inner.adjusted(0, 0, -(hintWidth + 8), 0);
        painter.drawText(placeholder, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(body).elidedText(text(), Qt::ElideRight, placeholder.width()));
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

// Today's date, turning with the program's day. Short of room it drops the year, then the weekday.
class DateText : public QWidget
{
public:
    // Holds the DayWatch by reference, so it must outlive this widget.
    DateText(const DayWatch &day, QWidget *parent)
        : QWidget(parent)
        , m_day(day)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(text());
        connect(&day, &DayWatch::dayChanged, this, [this] {
            setAccessibleName(text());
            // Another date can have another width, so a repaint alone would not do.
            updateGeometry();
            update();
        });
    }

    QString text() const { return forms().constFirst(); }
    // The form drawn at the width the bar gives.
    QString shown() const
    {
        const QStringList all = forms();
        for (const QString &form : all) {
            // The forms run from longest to shortest, so the first that fits says the most. If
            // none fits, the shortest is drawn all the same.
            if (widthOf(form) <= width())
                return form;
        }
        return all.constLast();
    }

    QSize sizeHint() const override { return {widthOf(text()), QFontMetrics(font()).height()}; }
    // The hint asks for the full date and the minimum for the shortest form; between the two the
    // layout may squeeze the widget, and shown() picks the form to match.
    QSize minimumSizeHint() const override { return {widthOf(forms().constLast()), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(ThemeScope::of(this).muted);
        painter.drawText(rect(), Qt::AlignCenter, shown());
    }

private:
    static QFont font() { return DesignFont::mono(11); }
    // Two spare pixels, counted both in the size hints and in the fitting test, so a widget given
    // its hinted width shows the full form.
    static int widthOf(const QString &form) { return QFontMetrics(font()).horizontalAdvance(form) + 2; }
    // The whole date, then without the year, then without the weekday.
    QStringList forms() const
    {
        const QDateTime today = m_day.today();
        return {Fmt::headerDate(today).toUpper(), (Fmt::mmdd(today) + u' ' + Fmt::dowEn(today)).toUpper(),
            Fmt::mmdd(today)};
    }

    const DayWatch &m_day;
};

} // namespace

MonoHeader::MonoHeader(
    AppState *appState, SyncEngine *sync, const DayWatch &day, LayoutClass layout, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_sync(sync)
    , m_day(day)
    , m_layout(layout)
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(barHeight);
    m_row->setContentsMargins(14, 0, 14, 0);
    m_row->setSpacing(4);
    // Which sign-in control stands in the bar is settled when the row is built, so a change of
    // state has to build it again.
    connect(m_sync, &SyncEngine::signedInChanged, this, &MonoHeader::rebuild);
    rebuild();
}

void MonoHeader::setLayoutClass(LayoutClass layout)
{
    // Resizing within one class keeps the row, and with it the focus and hover of its buttons.
    if (m_layout == layout)
        return;
    m_layout = layout;
    rebuild();
}

QAbstractButton *MonoHeader::tabButton(int index) const
{
    // Counts in the order of MainTabs::all; an index outside the list gives null.
    return m_tabs.value(index);
}

QString MonoHeader::dateShown() const
{
    // The phone layout has no date, which gives an empty string. Where m_date is set, rebuild made
    // it a DateText, so the cast holds.
    return m_date ? static_cast<const DateText *>(m_date)->shown() : QString();
}

void MonoHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}

void MonoHeader::rebuild()
{
    // A dropped item is hidden at once, so it never shows through until it is deleted.
    LayoutItems::clear(m_row, LayoutItems::Disposal::later);
    // Cleared together with the row, so the accessors never reach dropped widgets. What the layout
    // below does not make stays null.
    m_tabs.clear();
    m_pill = nullptr;
    m_date = nullptr;
    m_signIn = nullptr;

    // Spacer items take no spacing of their own: two widgets get one 4 pt gap, whatever spacers
    // stand between them, and the first widget none. The strip and the flexible space, items of
    // the bar in their own right, add the gap they would have had.
    const bool compact = m_layout == LayoutClass::phone;
    m_row->addSpacing(windowButtonsStrip + m_row->spacing());
    for (MainTab tab : MainTabs::all) {
        auto *button = new TabButton(m_appState, tab, compact, this);
        m_tabs.append(button);
        m_row->addWidget(button);
    }
    // With the row's spacing of 4 this is 8 + 4 = 12, the least distance kept when the stretch
    // after it has shrunk to nothing.
    m_row->addSpacing(8 + m_row->spacing());
    m_row->addStretch(1);

    if (compact) {
        auto *search
            = new IconButton(u"magnifyingglass"_s, searchPlaceholder, iconButtonSide, iconSize, this);
        connect(search, &QAbstractButton::clicked, this, [this] { m_appState->setShowPalette(true); });
        // Signed out, the button changes its symbol and label but opens the same settings sheet,
        // so the phone layout never emits signInRequested.
        const bool signedIn = m_sync->isSignedIn();
        auto *settings
            = new IconButton(signedIn ? u"gearshape"_s : u"person.crop.circle.badge.exclamationmark"_s,
                signedIn ? u"설정"_s : signInText, iconButtonSide, iconSize, this);
        connect(settings, &QAbstractButton::clicked, this,
            [this] { m_appState->setSheet(SheetKind::settings()); });
        m_row->addWidget(search);
        m_row->addWidget(settings);
        // The pill, the date and the sign-in link belong to the wider layouts only.
        return;
    }

    // Narrow and medium share the smaller width.
    m_pill = new SearchPill(m_layout == LayoutClass::wide ? 280 : 200, this);
    connect(m_pill, &QAbstractButton::clicked, this, [this] { m_appState->setShowPalette(true); });
    m_row->addWidget(m_pill);
    // The two widgets already get the row's gap of 4, so a spacer of 8 - 4 = 4 makes 8 in all.
    m_row->addSpacing(8 - m_row->spacing());
    m_date = new DateText(m_day, this);
    m_row->addWidget(m_date);
    if (!m_sync->isSignedIn()) {
        m_row->addSpacing(8 - m_row->spacing());
        m_signIn = new LinkButton(signInText, this);
        // The bar does not sign in by itself; it passes the click on, and the link goes with the
        // rebuild that signedInChanged sets off.
        connect(m_signIn, &QAbstractButton::clicked, this, &MonoHeader::signInRequested);
        m_row->addWidget(m_signIn);
    }
}
