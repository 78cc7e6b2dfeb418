#pragma once

#include <QAbstractButton>

// A text-only button in `muted`: no plate and no outline. The title turns `text` while pressed.
// Mono titles are monospaced at mono(11), others set at body(12).
class GhostButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GhostButton(const QString &title = {}, bool mono = false, QWidget *parent = nullptr);

    bool isMono() const { return m_mono; }
    void setMono(bool mono);

    static QFont font(bool mono);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_mono;
};
