/*
 * Keeps only the colour text and resolves it against the surrounding theme at each paint, so there
 * is no cached QColor to go stale.
 */
#include "ui/design/project_bar.h"

#include "ui/design/project_color.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

ProjectBar::ProjectBar(const QString &colorHex, QWidget *parent)
    : QWidget(parent)
    , m_colorHex(colorHex)
{
    setFixedSize(2, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProjectBar::setColorHex(const QString &colorHex)
{
    // Equal text would draw the same bar, so no repaint is queued.
    if (colorHex == m_colorHex)
        return;
    m_colorHex = colorHex;
    update();
}

QColor ProjectBar::color() const
{
    return ProjectColors::display(m_colorHex, ThemeScope::of(this));
}

void ProjectBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color());
}
