#pragma once

#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QWidget>

class QAbstractButton;

// The sheet that creates a calendar event (no identifier) or edits an existing one. It closes
// itself through closeRequested().
class EventEditorView : public QWidget
{
    Q_OBJECT

public:
    // `initialEnd` invalid: none was chosen.
    EventEditorView(const ShellEnvironment &environment, const QString &existingIdentifier,
        const QDateTime &initialStart, const QDateTime &initialEnd, bool initialAllDay,
        QWidget *parent = nullptr);

    QString existingIdentifier() const { return m_existing; }
    QDateTime initialStart() const { return m_start; }
    QDateTime initialEnd() const { return m_end; }
    bool initialAllDay() const { return m_allDay; }
    QAbstractButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_existing;
    QDateTime m_start;
    QDateTime m_end;
    bool m_allDay;
    QAbstractButton *m_cancel;
};
