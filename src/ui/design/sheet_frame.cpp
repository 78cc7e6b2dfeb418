#include "ui/design/sheet_frame.h"

#include <QDialog>
#include <QEvent>

namespace SheetFrame {

namespace {

QSize room(const QSize &window)
{
    return window.shrunkBy({margin, margin, margin, margin}).expandedTo({0, 0});
}

// Sizes its dialog again whenever the window under it is resized while the sheet stands; a child
// of the dialog, so it ends with it.
class WindowFollower : public QObject
{
public:
    WindowFollower(QDialog *dialog, QWidget *window, const QSize &asked)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_asked(asked)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_dialog->resize(fitted(m_asked, static_cast<QWidget *>(watched)->size()));
        return false;
    }

private:
    QDialog *m_dialog;
    QSize m_asked;
};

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
    QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    dialog->resize(fitted(asked, window ? window->size() : smallestWindow));
    if (window)
        new WindowFollower(dialog, window, asked);
}

} // namespace SheetFrame
