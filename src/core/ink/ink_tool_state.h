#pragma once

#include "core/ink/ink_tool.h"

#include <QColor>
#include <QMap>
#include <QStringList>

class Defaults;

// The handwriting toolbar's choices, kept in the settings: the tool, the pen colour, a width per
// tool and the colours the user added. Every change of tool, colour or widths is saved at once.
class InkToolState
{
public:
    // Starts at the pen, black and the starting widths; restore() brings back the saved choices.
    explicit InkToolState(Defaults &defaults);

    InkTool tool() const { return m_tool; }
    void setTool(InkTool tool);
    // Opaque sRGB.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    const QMap<InkTool, double> &widths() const { return m_widths; }

    // The current tool's width; its middle preset when it has none.
    double width() const;
    // Stores the width clamped to the current tool's range; a value that is not a number is ignored.
    void setWidth(double width);
    // "2.8pt" for the drawing tools, a whole "20pt" for the eraser.
    QString sizeText() const;
    // What the canvas draws with: the current tool's width, the pen's while erasing (2.8 without
    // one), and the eraser's diameter (20 without one).
    double canvasWidth() const;
    double eraserSize() const;

    // The added colours as "#RRGGBB", oldest first; pieces of any other length are left out.
    QStringList customHex() const;
    // Adds the colour's text unless it is listed, keeping the newest 12.
    void addCustomColor(const QColor &color);
    void removeCustomColor(const QString &hex);

    bool toolbarOpen() const;
    void setToolbarOpen(bool open);

    // Takes the saved tool, colour and widths, each when it reads: a tool text that names no tool,
    // a colour text that does not parse or a widths dictionary holding anything but numbers leaves
    // that choice as it is. Saved widths are taken unclamped, except that values that are not finite
    // and positive are ignored. Saves when anything changed.
    void restore();

private:
    void save();

    Defaults &m_defaults;
    InkTool m_tool = InkTool::pen;
    QColor m_color = QColor(Qt::black).toRgb();
    QMap<InkTool, double> m_widths;
};
