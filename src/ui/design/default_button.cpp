/*
 * Filters a sheet's key presses and turns a plain Return or Enter into a click on one button. The
 * filter is the sheet's child and holds the button weakly, so the button may be deleted first.
 */
#include "ui/design/default_button.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPointer>

namespace {

class ReturnPresses : public QObject
{
public:
    ReturnPresses(QWidget *sheet, QAbstractButton *button)
        : QObject(sheet)
        , m_button(button)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier; without dropping it that key would count as
        // modified, as Shift+Return does.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        QGuiApplication::inputMethod()->commit();
        if (m_button && m_button->isVisible() && m_button->isEnabled())
            m_button->click();
        // Consumed even when the button is hidden, disabled or gone.
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

namespace DefaultButton {

void set(QWidget *sheet, QAbstractButton *button)
{
    sheet->installEventFilter(new ReturnPresses(sheet, button));
}

} // namespace DefaultButton
