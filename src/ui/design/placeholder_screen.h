#pragma once

#include <QString>
#include <QWidget>

// A screen whose content is not part of this build yet: it says so in the middle of the room it
// is given, on the theme's background.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    PlaceholderScreen(const QString &label, const QString &message, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
