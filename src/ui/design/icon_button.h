#pragma once

#include "ui/design/theme.h"

#include <QAbstractButton>
#include <QString>

// A square button that shows one symbol of Icons in the theme's muted colour (or another tone), on
// a hover plate while the pointer is over it or it has the keyboard focus, optionally outlined in
// `line`. `name` is read out and shown as its tooltip.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Tone = QColor Theme::*;

    IconButton(
        const QString &symbol, const QString &name, int side, int symbolSize, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    // A rounded outline of `radius` around the whole button; 0 draws none.
    void setOutline(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    Tone m_tone = &Theme::muted;
    qreal m_outline = 0;
};
