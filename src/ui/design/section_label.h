#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A small caption over a group: the text in capitals, monospaced at mono(10), slightly spaced,
// in `muted` unless a colour is given. Korean text shows unchanged.
class SectionLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Nothing restores the theme's `muted`.
    void setColor(std::optional<QColor> color);

    // The caption's font (letter spacing included).
    static QFont font();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<QColor> m_color;
};
