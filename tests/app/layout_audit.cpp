/*
 * Inspects a laid-out window for cut text, children outside their parents and faint text. faults()
 * grabs the window into one picture, then hands the visible widgets inside it to auditWidget().
 * That compares a widget's geometry with its parent's, then has drawnTexts() render the widget
 * alone onto a device that records text runs and where their ink falls. The ink is tested against
 * the widget's edges, and for enabled labels and buttons the pen is compared with the grabbed
 * pixels around the glyphs. So the recording supplies text and pen, and the picture supplies the
 * background.
 */
#include "layout_audit.h"

#include "ui/design/elided_label.h"
#include "ui/design/sideways_scroll.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

namespace LayoutAudit {

namespace {

// A pixel counts as ink from this much coverage on: fainter edge pixels are not missed when cut.
constexpr int inkAlpha = 96;

// Where the glyphs of `text` drawn at `origin` (a baseline point in device pixels) put visible
// ink, in whole pixels: the text is drawn once more into a picture of its own and looked at.
QRectF inkOf(const QString &text, const QFont &font, const QPointF &origin)
{
    // The box from the font metrics is an estimate, so four more pixels on each side leave room
    // for antialiased edges that reach past it.
    const QRectF guess
        = QFontMetricsF(font).tightBoundingRect(text).translated(origin).adjusted(-4, -4, 4, 4);
    // Keep the origin's fraction of a pixel, so the glyphs land on the pixels they land on on screen.
    const QPoint corner(int(std::floor(guess.left())), int(std::floor(guess.top())));
    // The two extra pixels make up for flooring the corner: a guess from 6.9 to 20.1 is 13.2 wide,
    // rounded up to 14, yet from corner 6 it touches the 15 columns 6 to 20.
    QImage picture(int(std::ceil(guess.width())) + 2, int(std::ceil(guess.height())) + 2,
        QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // With the origin at x 10.3 and the corner at 6 the text is drawn at 4.3, and translating
        // the ink by the corner at the end leads back to device pixels.
        painter.drawText(origin - QPointF(corner), text);
    }
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. Text that leaves no
    // pixel of enough coverage keeps it null, which auditWidget() skips as empty ink.
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) >= inkAlpha)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return QRectF(ink.translated(corner));
}

// A paint engine that keeps the runs of text drawn through it and draws nothing.
class TextRecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating some of them with other drawing calls,
    // so text arrives here as text.
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    QList<DrawnText> texts;

    // QPainter becomes active only if this returns true; otherwise nothing would reach
    // drawTextItem().
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        const QPainter *p = painter();
        // Maps logical coordinates to the recorder's. The clip's bounding box is logical too and
        // needs the same mapping before it can be compared with the ink.
        const QTransform toDevice = p->deviceTransform();
        QColor color = p->pen().color();
        // A pen of alpha 0.8 under a painter opacity of 0.5 is stored with alpha 0.4, which over()
        // later blends with the background.
        color.setAlphaF(float(color.alphaF() * p->opacity()));
        texts.append({text, inkOf(text, item.font(), toDevice.map(origin)),
            p->hasClipping() ? toDevice.mapRect(p->clipBoundingRect()) : QRectF(), color});
    }
};

// A device of a widget's size whose painting only records text.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QSize &size)
        : m_size(size)
    { }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The screen's resolution, so fonts come out as they do on screen.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        // Millimetres in whole numbers, at 25.4 to the inch: 960 pixels at 96 dpi give 960 * 254 /
        // 960 = 254.
        case PdmWidthMM:
            return m_size.width() * 254 / (dpi * 10);
        case PdmHeightMM:
            return m_size.height() * 254 / (dpi * 10);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        // One device pixel per logical unit, whatever the screen's scaling, so that recorded
        // positions can be read as widget coordinates.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const but has to return a pointer through which painting
    // changes the engine.
    mutable TextRecordingEngine m_engine;
};

// Puts text on one line for a message and keeps it to 40 characters: a text of 50 becomes its
// first 39 and the ellipsis.
QString shortText(const QString &text)
{
    const QString line = text.simplified();
    return line.size() > 40 ? line.left(39) + u'…' : line;
}

// Names a widget by its class, its object name or text, and the classes of its nearest ancestors.
QString describe(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (const auto *elided = qobject_cast<const ElidedLabel *>(widget))
        text = elided->text();
    if (!text.isEmpty())
        name += u" \""_s + shortText(text) + u'"';
    QStringList path;
    // Walks from the nearest ancestor outwards and prepends, so the path reads from the outside in
    // and stops after four classes.
    for (const QWidget *up = widget->parentWidget(); up && path.size() < 4; up = up->parentWidget())
        path.prepend(QString::fromLatin1(up->metaObject()->className()));
    return path.join(u" > "_s) + u" > "_s + name;
}

QString rectText(const QRectF &r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

// The axes in which `widget`, a scroll area's viewport, shows only a part of what can be scrolled
// into view: with its scroll bar, or along a strip that scrolls sideways under the wheel.
Qt::Orientations scrolledAxes(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    if (!area || area->viewport() != widget)
        return {};
    Qt::Orientations axes;
    // A strip of this class counts as scrollable even with its bar switched off. Other areas with
    // the bar always off do not, since a positive maximum alone gives the user no way to reach the
    // rest.
    const bool sideways = qobject_cast<const SidewaysScroll *>(area);
    if (area->horizontalScrollBar()->maximum() > 0
        && (sideways || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff))
        axes |= Qt::Horizontal;
    if (area->verticalScrollBar()->maximum() > 0 && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        axes |= Qt::Vertical;
    return axes;
}

// Text fields scroll their own text under a clip of their own.
bool editsText(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget
        && (qobject_cast<const QTextEdit *>(area) || qobject_cast<const QPlainTextEdit *>(area));
}

// Decides whose text gets the contrast check. Comparing the end of the class name also admits
// label classes that do not derive from QLabel.
bool isLabelOrButton(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || QByteArray(widget->metaObject()->className()).endsWith("Label");
}

// Whether `inner` lies inside `outer`, but for the axes given.
bool inside(const QRectF &inner, const QRectF &outer, Qt::Orientations free)
{
    // Touching edges count as inside. A free axis is not compared at all, so content may reach
    // past either end, as it does once scrolled.
    const bool x
        = free.testFlag(Qt::Horizontal) || (inner.left() >= outer.left() && inner.right() <= outer.right());
    const bool y
        = free.testFlag(Qt::Vertical) || (inner.top() >= outer.top() && inner.bottom() <= outer.bottom());
    return x && y;
}

// Relative luminance from 0 for black to 1 for white. Each channel is first turned from its
// gamma-encoded value into linear light, because only linear amounts may be weighted and added;
// the three weights sum to 1.
double luminance(const QColor &color)
{
    const auto channel
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// Blends `top` by its alpha onto `bottom`, which is taken as opaque, and returns an opaque colour:
// black at alpha 0.5 on white gives 0.5 in each channel.
QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)),
        float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The colour most pixels of `picture` have in the band just around `glyphs` (inside `area`): what
// the text stands on, whatever drew it.
QColor backgroundAround(const QImage &picture, const QRect &glyphs, const QRect &area)
{
    const QRect band = glyphs.adjusted(-3, -3, 3, 3) & area & picture.rect();
    // Leaving out one pixel around the glyphs keeps their soft edges from being counted. For
    // glyphs in columns 20 to 59 the band spans 17 to 62 and the hole 19 to 60, so columns 17, 18,
    // 61 and 62 remain at the sides.
    const QRect hole = glyphs.adjusted(-1, -1, 1, 1);
    QHash<QRgb, int> counts;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (!hole.contains(x, y))
                ++counts[picture.pixel(x, y) | 0xff000000u];
        }
    }
    // Happens when clipping to `area` leaves nothing outside the hole; the caller takes the
    // invalid colour as a sign to skip the contrast check.
    if (counts.isEmpty())
        return QColor();
    auto best = counts.cbegin();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best.value())
            best = it;
    }
    return QColor::fromRgb(best.key());
}

// Whether all of `rect` (in `widget`'s coordinates) is on screen: inside every ancestor and under
// nothing stacked above it, such as an overlay or a popover.
bool shown(const QWidget *widget, QRect rect)
{
    for (const QWidget *node = widget; !node->isWindow() && node->parentWidget();
         node = node->parentWidget()) {
        const QWidget *parent = node->parentWidget();
        // `rect` is a copy that moves into the parent's coordinates at each step, so it can be
        // compared with the parent and with the siblings' geometry.
        rect.translate(node->pos());
        if (!parent->rect().contains(rect))
            return false;
        const QObjectList &siblings = parent->children();
        // Qt stacks later children above earlier ones, so only those after `node` can cover it.
        // Overlap is judged by geometry alone: a visible sibling counts even if it paints nothing
        // there.
        for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings[i]);
            if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(rect))
                return false;
        }
    }
    return true;
}

// Appends to `found` what is wrong with one widget. A widget outside its parent still has its text
// examined, so it can add several lines. `picture` must show `window`, as glyph positions are
// mapped to the window before pixels are read.
void auditWidget(QWidget *widget, QWidget *window, const QImage &picture, QStringList *found)
{
    if (QWidget *parent = widget->parentWidget(); parent && !widget->isWindow()) {
        if (!inside(widget->geometry(), parent->rect(), scrolledAxes(parent))) {
            for (QWidget *c : widget->findChildren<QWidget *>()) {
                if (c->isVisible() && c->mapTo(widget, QPoint(c->width(), 0)).x() > parent->width())
                    qWarning("CHILD %s in %s x=%d w=%d min=%d hint=%d", c->metaObject()->className(),
                        qPrintable(c->parentWidget()->metaObject()->className()), c->x(), c->width(),
                        c->minimumSizeHint().width(), c->sizeHint().width());
            }
        }
        if (!inside(widget->geometry(), parent->rect(), scrolledAxes(parent)))
            found->append(u"sticks out of its parent %1 by %2: "_s.arg(
                              rectText(parent->rect()), rectText(widget->geometry()))
                + describe(widget));
    }
    if (editsText(widget))
        return;
    const QRectF own = widget->rect();
    // Matters when `widget` is itself a viewport that paints text: along a scrollable axis its
    // text may run past the edge.
    const Qt::Orientations free = scrolledAxes(widget);
    const QRect onWindow(widget->mapTo(window, QPoint()), widget->size());
    for (const DrawnText &text : drawnTexts(widget)) {
        if (text.ink.isEmpty())
            continue;
        const QRectF room = text.clip.isNull() ? own : own & text.clip;
        if (!inside(text.ink, room, free)) {
            found->append(
                u"cuts \"%1\" at %2 in %3: "_s.arg(shortText(text.text), rectText(text.ink), rectText(room))
                + describe(widget));
            // Text already reported as cut is not judged for contrast as well.
            continue;
        }
        if (!widget->isEnabled() || !isLabelOrButton(widget))
            continue;
        // Under an overlay the grabbed pixels belong to whatever lies on top, and would give a
        // false background.
        if (!shown(widget, text.ink.toAlignedRect()))
            continue;
        const QRect glyphs = text.ink.toAlignedRect().translated(onWindow.topLeft());
        const QColor back = backgroundAround(picture, glyphs, onWindow);
        if (!back.isValid())
            continue;
        // contrast() expects opaque colours, so a translucent pen is blended first. From here to
        // the end of the loop body `shown` names this colour and hides the function called above.
        const QColor shown = over(text.color, back);
        const double ratio = contrast(shown, back);
        if (ratio < minimumContrast)
            found->append(u"shows \"%1\" in %2 on %3 (contrast %4): "_s.arg(
                              shortText(text.text), shown.name(), back.name(), QString::number(ratio, 'f', 2))
                + describe(widget));
    }
}

} // namespace

QList<DrawnText> drawnTexts(QWidget *widget)
{
    TextRecorder recorder(widget->size());
    QPainter painter(&recorder);
    // The empty flags matter: render() draws children by default, and their text would then be
    // credited to this widget.
    widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter.end();
    return recorder.texts();
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ordering the two makes the arguments interchangeable, and the 0.05 keeps the divisor above
    // zero for black: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList faults(QWidget *window)
{
    QStringList found;
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Widgets in a window of their own, such as a child dialog, are not part of the grabbed
        // picture, and hidden or zero-sized ones show nothing to judge.
        if (widget->window() != window || !widget->isVisible() || widget->width() <= 0
            || widget->height() <= 0)
            continue;
        auditWidget(widget, window, picture, &found);
    }
    return found;
}

} // namespace LayoutAudit
