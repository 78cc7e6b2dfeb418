#pragma once

#include <QWidget>

class QLabel;
class SectionLabel;

// What a list or pane shows while it has nothing: a caption over a short message, centred in all
// the room it is given. The message is plain text and may wrap.
class MonoEmptyState : public QWidget
{
    Q_OBJECT

public:
    MonoEmptyState(const QString &label, const QString &message, QWidget *parent = nullptr);

    QString label() const;
    QString message() const;
    void setLabel(const QString &label);
    void setMessage(const QString &message);

private:
    SectionLabel *m_label;
    QLabel *m_message;
};
