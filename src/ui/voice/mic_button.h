#pragma once

#include <QAbstractButton>

class MonoBorder;

// The square button that starts and ends dictation: a microphone while idle, a stop symbol in
// the danger colour while a capture runs.
class MicButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MicButton(int side, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    QString symbol() const;
    // The colour of the symbol and the outline now.
    QColor symbolColor() const;
    MonoBorder *border() const { return m_border; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    int m_side;
    bool m_active = false;
    MonoBorder *m_border;
};
