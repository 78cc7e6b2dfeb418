#include "ui/shell/mono_header.h"

#include "core/store/fmt.h"
#include "core/sync/sync_engine.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

const QString searchPlaceholder = u"검색 또는 명령…"_s;
const QString signInText = u"로그인"_s;

// One tab of the switch: its label on a `sel` plate while selected.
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
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(text());
        connect(this, &QAbstractButton::clicked, this, [this] { m_state->setTab(m_tab); });
        connect(state, &AppState::tabChanged, this, [this] {
            updateGeometry();
            update();
        });
        setSizePolicy(compact ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font(selected()));
        const int inset = m_compact ? 6 : 12;
        return {metrics.horizontalAdvance(text()) + 2 * inset + 1, metrics.height() + 10};
    }
    QSize minimumSizeHint() const override
    {
        if (!m_compact)
            return sizeHint();
        const QSize full = sizeHint();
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
            f.setPixelSize(qMax(1, int(f.pixelSize() * qMax(0.8, double(textRect.width()) / needed))));
            if (QFontMetrics(f).horizontalAdvance(label) > textRect.width())
                label = QFontMetrics(f).elidedText(label, Qt::ElideRight, textRect.width());
        }
        painter.setFont(f);
        painter.setPen(selected() ? theme.text : theme.muted);
        painter.drawText(rect(), Qt::AlignCenter, label);
        if (m_keyboardFocus && hasFocus())
            Squircle::strokeInside(painter, rect(), 6, theme.muted);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    // The ring shows only for focus that came from the keyboard, not for the window's first focus.
    void focusInEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }

private:
    bool selected() const { return m_state->tab() == m_tab; }
    static QFont font(bool selected)
    {
        return DesignFont::body(13, selected ? QFont::Medium : QFont::Normal);
    }

    AppState *m_state;
    MainTab m_tab;
    bool m_compact;
    bool m_keyboardFocus = false;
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

// Today's date, worked out each time it is drawn.
class DateText : public QWidget
{
public:
    explicit DateText(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    static QString text() { return Fmt::headerDate(QDateTime::currentDateTime()).toUpper(); }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(DesignFont::mono(11));
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(DesignFont::mono(11));
        painter.setPen(ThemeScope::of(this).muted);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The accent-coloured sign-in link.
class LinkButton : public QAbstractButton
{
public:
    LinkButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(DesignFont::mono(11));
        return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        QFont f = DesignFont::mono(11);
        f.setUnderline(underMouse() || hasFocus());
        painter.setFont(f);
        painter.setPen(theme.accent);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

// A 36 x 36 symbol button of the compact header.
class IconButton : public QAbstractButton
{
public:
    enum class Symbol { search, settings, signIn };

    IconButton(Symbol symbol, const QString &name, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setAccessibleName(name);
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus())
            Squircle::fill(painter, rect().adjusted(4, 4, -4, -4), 6, theme.hover);
        painter.setPen(QPen(theme.muted, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QPointF c = QRectF(rect()).center();
        switch (m_symbol) {
        case Symbol::search:
            painter.drawEllipse(c + QPointF(-1.5, -1.5), 5, 5);
            painter.drawLine(c + QPointF(2, 2), c + QPointF(6, 6));
            break;
        case Symbol::settings:
            for (int i = 0; i < 8; ++i) {
                QTransform turn;
                turn.translate(c.x(), c.y()).rotate(45.0 * i);
                painter.drawLine(turn.map(QPointF(0, -5)), turn.map(QPointF(0, -7.5)));
            }
            painter.drawEllipse(c, 5, 5);
            painter.drawEllipse(c, 2, 2);
            break;
        case Symbol::signIn:
            painter.drawEllipse(c + QPointF(-1.5, -3), 3, 3);
            painter.drawArc(QRectF(c.x() - 7.5, c.y() + 1, 12, 10), 0, 180 * 16);
            painter.drawLine(c + QPointF(6, -6), c + QPointF(6, -1.5));
            painter.drawPoint(c + QPointF(6, 1.5));
            break;
        }
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Symbol m_symbol;
};

} // namespace

MonoHeader::MonoHeader(AppState *appState, SyncEngine *sync, LayoutClass layout, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_sync(sync)
    , m_layout(layout)
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(barHeight);
    m_row->setContentsMargins(14, 0, 14, 0);
    m_row->setSpacing(4);
    connect(m_sync, &SyncEngine::signedInChanged, this, &MonoHeader::rebuild);
    rebuild();
}

void MonoHeader::setLayoutClass(LayoutClass layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    rebuild();
}

QAbstractButton *MonoHeader::tabButton(int index) const
{
    return m_tabs.value(index);
}

void MonoHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}

void MonoHeader::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Hidden at once: until the loop deletes it, a dropped item must not show through.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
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
    m_row->addSpacing(8 + m_row->spacing());
    m_row->addStretch(1);

    if (compact) {
        auto *search = new IconButton(IconButton::Symbol::search, searchPlaceholder, this);
        connect(search, &QAbstractButton::clicked, this, [this] { m_appState->setShowPalette(true); });
        const bool signedIn = m_sync->isSignedIn();
        auto *settings = new IconButton(signedIn ? IconButton::Symbol::settings : IconButton::Symbol::signIn,
            signedIn ? u"설정"_s : signInText, this);
        connect(settings, &QAbstractButton::clicked, this,
            [this] { m_appState->setSheet(SheetKind::settings()); });
        m_row->addWidget(search);
        m_row->addWidget(settings);
        return;
    }

    m_pill = new SearchPill(m_layout == LayoutClass::wide ? 280 : 200, this);
    connect(m_pill, &QAbstractButton::clicked, this, [this] { m_appState->setShowPalette(true); });
    m_row->addWidget(m_pill);
    if (m_layout >= LayoutClass::medium) {
        m_row->addSpacing(8 - m_row->spacing());
        m_date = new DateText(this);
        m_row->addWidget(m_date);
    }
    if (!m_sync->isSignedIn()) {
        m_row->addSpacing(8 - m_row->spacing());
        m_signIn = new LinkButton(signInText, this);
        connect(m_signIn, &QAbstractButton::clicked, this, &MonoHeader::settingsWindowRequested);
        m_row->addWidget(m_signIn);
    }
}
