#pragma once

#include <QAbstractButton>
#include <QString>

// A square button that shows one symbol of Icons in the theme's muted colour, on a hover plate
// while the pointer is over it or it has the keyboard focus. `name` is read out and shown as its
// tooltip.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    IconButton(
        const QString &symbol, const QString &name, int side, int symbolSize, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    int m_symbolSize;
};
