#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;

// One task of the focus queue: a dot and "NOW" on the current row (drawn on `bg` with a `text`
// outline), "1 × <m>m" on the others, and a remove button. A click on the row asks to make it
// current.
class FocusQueueRow : public QWidget
{
    Q_OBJECT

public:
    explicit FocusQueueRow(QWidget *parent = nullptr);

    void setTask(const QString &title, bool current, qint64 focusMinutes);
    QString title() const;
    bool isCurrent() const { return m_current; }
    QString detail() const;
    QToolButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void clicked();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_dot;
    ElidedLabel *m_title;
    QLabel *m_detail;
    QToolButton *m_remove;
    bool m_current = false;
};
