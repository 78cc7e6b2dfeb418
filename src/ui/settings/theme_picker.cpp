/*
 * Draws the palette swatches and accent dots as hand-painted buttons. A click only emits picked()
 * with the button's code; the mark moves when the owner answers with setSelection(). The buttons
 * keep no chosen state of their own: each reads its picker while painting, so a setter has to
 * repaint them after storing a code.
 */
#include "ui/settings/theme_picker.h"

#include "ui/design/accent_choice.h"
#include "ui/design/design_font.h"
#include "ui/design/flow_layout.h"
#include "ui/design/focus_ring.h"
#include "ui/design/surface_theme.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize swatchSize{72, 54};
constexpr int nameGap = 6;

QColor accentColor(qint64 code, bool dark)
{
    // A code that names no accent falls back to green, so there is a colour to draw for any stored
    // number.
    const AccentColors colors = accentColors(accentChoiceFromCode(code).value_or(AccentChoice::green));
    return QColor::fromRgb(dark ? colors.dark : colors.light);
}

// One palette: its swatch and its name.
class Swatch : public QAbstractButton
{
public:
    Swatch(SurfaceTheme surface, const ThemePicker *picker, QWidget *parent)
        : QAbstractButton(parent)
        , m_surface(surface)
        , m_picker(picker)
    {
        setText(surfaceThemeLabel(surface));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the swatch but a click does not focus it, so clicking alone does not bring
        // up the focus ring.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The width stays 72 whatever the name's length; the height is 54 for the swatch, 6 for
        // the gap and one line of the name's font.
        return {
            swatchSize.width(), swatchSize.height() + nameGap + DesignFont::lineHeight(DesignFont::body(12))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme theme = ThemeScope::of(this);
        // `palette` holds the colours this swatch advertises, while `theme` is the one the window
        // uses now; outline, name and focus ring take the latter. Both follow the same light or
        // dark mode.
        const SurfacePalette palette = surfacePalette(m_surface, theme.isDark);
        const bool selected = m_picker->selection() == static_cast<qint64>(m_surface);

        const QRectF box(QPointF(0, 0), QSizeF(swatchSize));
        QPainterPath shape;
        // A pen is centred on its path, so the inset of 1 keeps the 2-wide outline within the
        // widget: it covers 0 to 2.
        shape.addRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        p.fillPath(shape, QColor::fromRgb(palette.bg));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(palette.text));
        p.drawRoundedRect(QRectF(10, 10, 34, 4), 2, 2);
        p.setBrush(QColor::fromRgb(palette.muted));
        p.drawRoundedRect(QRectF(10, 19, 24, 4), 2, 2);
        p.setBrush(accentColor(m_picker->accent(), theme.isDark));
        p.drawEllipse(QRectF(10, 28, 8, 8));
        // Without clearing the brush, drawPath() would fill the shape again and hide the bars and
        // the dot.
        p.setBrush(Qt::NoBrush);
        p.setPen(selected ? QPen(theme.text, 2) : QPen(QColor::fromRgb(palette.line), 1));
        p.drawPath(shape);
        if (hasFocus())
            FocusRing::paint(p, box, 6, theme);

        p.setFont(DesignFont::body(12));
        p.setPen(selected ? theme.text : theme.muted);
        p.drawText(
            QRectF(0, swatchSize.height() + nameGap, width(), height() - swatchSize.height() - nameGap),
            Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    SurfaceTheme m_surface;
    const ThemePicker *m_picker;
};

// One accent: a 22-pixel dot with room for the 2-pixel ring around it.
class AccentDot : public QAbstractButton
{
public:
    AccentDot(AccentChoice accent, const AccentPicker *picker, QWidget *parent)
        : QAbstractButton(parent)
        , m_accent(accent)
        , m_picker(picker)
    {
        setAccessibleName(accentChoiceLabel(accent));
        setToolTip(accessibleName());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The 22-wide dot has 3 pixels on each side: 2 for the ring and 1 for the gap between
        // them.
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme theme = ThemeScope::of(this);
        p.setPen(Qt::NoPen);
        p.setBrush(accentColor(static_cast<qint64>(m_accent), theme.isDark));
        p.drawEllipse(QRectF(3, 3, 22, 22));
        if (m_picker->selection() == static_cast<qint64>(m_accent)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(theme.text, 2));
            // The ring's middle line runs 1 pixel in from the edge, so its 2-wide stroke covers 0
            // to 2 and the dot starts at 3.
            p.drawEllipse(QRectF(1, 1, 26, 26));
        }
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()), 14, theme);
    }

    bool hitButton(const QPoint &pos) const override
    {
        // Only the circle of radius 14 around the centre takes clicks, not the square's corners:
        // (14, 0) is exactly 14 away and counts, (2, 2) is about 17 away and does not.
        return QLineF(QPointF(pos), QPointF(14, 14)).length() <= 14;
    }

private:
    AccentChoice m_accent;
    const AccentPicker *m_picker;
};

} // namespace

ThemePicker::ThemePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new FlowLayout(10, this);
    for (const SurfaceTheme surface : allSurfaceThemes()) {
        // The picker is passed twice: as the state the swatch reads and as the parent that deletes
        // it, so the swatch's pointer to it stays valid.
        auto *swatch = new Swatch(surface, this, this);
        connect(swatch, &QAbstractButton::clicked, this,
            [this, surface] { Q_EMIT picked(static_cast<qint64>(surface)); });
        layout->addWidget(swatch);
        m_swatches.append(swatch);
    }
}

void ThemePicker::setSelection(qint64 code)
{
    m_selection = code;
    // Both the swatch that loses the mark and the one that gains it must be redrawn, so all are.
    for (QAbstractButton *swatch : std::as_const(m_swatches))
        swatch->update();
}

void ThemePicker::setAccent(qint64 code)
{
    m_accent = code;
    // Every swatch shows the accent dot. update() only schedules a paint, so setting selection and
    // accent together need not paint twice.
    for (QAbstractButton *swatch : std::as_const(m_swatches))
        swatch->update();
}

AccentPicker::AccentPicker(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new FlowLayout(10, this);
    for (const AccentChoice accent : allAccentChoices()) {
        auto *dot = new AccentDot(accent, this, this);
        // The lambda holds its own accent, so each dot reports its own code; the selection is left
        // as it was.
        connect(dot, &QAbstractButton::clicked, this,
            [this, accent] { Q_EMIT picked(static_cast<qint64>(accent)); });
        layout->addWidget(dot);
        m_dots.append(dot);
    }
}

void AccentPicker::setSelection(qint64 code)
{
    m_selection = code;
    for (QAbstractButton *dot : std::as_const(m_dots))
        dot->update();
}
