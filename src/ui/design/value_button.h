#pragma once

#include "ui/design/tone_label.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <optional>

class QMenu;

// The bare label of a value in the task inspector: an optional 6-pixel dot in a project's colour, then
// the text in its font (setFont() changes it) and one of the theme's text colours, sized to fit. With a
// menu a click pops the menu up under it.
class ValueButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ValueButton(const QFont &font, QWidget *parent = nullptr);

    // `dot` is a project's stored colour text; the dot takes its colour from the theme around it
    // when it is drawn (ProjectColors::display), so it follows light and dark.
    void setValue(const QString &text, ToneLabel::Tone tone, std::optional<QString> dot = std::nullopt);
    ToneLabel::Tone tone() const { return m_tone; }
    // The colour the dot is drawn in now.
    std::optional<QColor> dot() const;
    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToneLabel::Tone m_tone = ToneLabel::Tone::text;
    std::optional<QString> m_dot;
    QMenu *m_menu = nullptr;
};
