#include "ui/design/sheet_frame.h"

#include <QDialog>

namespace SheetFrame {

namespace {

QSize room(const QSize &window)
{
    return window.shrunkBy({margin, margin, margin, margin}).expandedTo({0, 0});
}

} // namespace

QSize least(const QSize &designed)
{
    return designed.boundedTo(room(smallestWindow));
}

QSize fitted(const QSize &asked, const QSize &window)
{
    return asked.boundedTo(room(window)).expandedTo(least(asked));
}

void fit(QDialog *dialog, const QSize &asked)
{
    const QWidget *parent = dialog->parentWidget();
    dialog->resize(fitted(asked, parent ? parent->window()->size() : smallestWindow));
}

} // namespace SheetFrame
