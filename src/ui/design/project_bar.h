#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A 2 × 12 bar in a project's colour, such as marks a project's rows and headings. It keeps the
// stored colour text and takes the colour from the theme around it when drawn
// (ProjectColors::display), so the ink choice follows light and dark. Clicks fall through.
class ProjectBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectBar(const QString &colorHex = QString(), QWidget *parent = nullptr);

    void setColorHex(const QString &colorHex);
    // The colour the bar is drawn in now.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_colorHex;
};
