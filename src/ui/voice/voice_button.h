#pragma once

#include <QAbstractButton>

class MonoBorder;

// A monospaced text button of the voice controls: the main action in the accent colour with an
// accent outline, a secondary one in the text colour outlined in the theme's line colour, or a
// plain one in `muted` without an outline.
class VoiceButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { main, secondary, plain };

    // `padding` lies around the title of an outlined button.
    VoiceButton(const QString &text, Kind kind, QSize padding, QWidget *parent = nullptr);

    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind;
    QSize m_padding;
    MonoBorder *m_border;
};
