#pragma once

#include "ui/design/tone_label.h"

#include <QWidget>

// One symbol of Icons in a square of `side` pixels, in a theme colour.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(int side, ToneLabel::Tone tone, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &name);

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
    ToneLabel::Tone m_tone;
    QString m_symbol;
};
