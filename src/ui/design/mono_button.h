#pragma once

#include "ui/design/mono_button_style.h"

#include <QAbstractButton>

// A push button drawn in a MonoButtonStyle. Keyboard-focusable (Space presses it); emits clicked().
class MonoButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MonoButton(const QString &title = {}, MonoButtonStyle style = {}, QWidget *parent = nullptr);

    MonoButtonStyle buttonStyle() const { return m_style; }
    void setButtonStyle(MonoButtonStyle style);
    // The name of a symbol of Icons drawn before the title; empty for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MonoButtonStyle m_style;
    QString m_symbol;
};
