#pragma once

#include <QWidget>

class MonoButton;

// What the diet tab shows before a goal exists: an invitation, three lines on what the tab does,
// the button that opens the goal setup and the fine print.
class DietIntro : public QWidget
{
    Q_OBJECT

public:
    explicit DietIntro(QWidget *parent = nullptr);

    MonoButton *setupButton() const { return m_setup; }

Q_SIGNALS:
    void setupRequested();

private:
    MonoButton *m_setup;
};
