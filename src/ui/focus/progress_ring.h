#pragma once

#include <QString>
#include <QWidget>

// The focus timer's ring: a track in `line`, an arc in `accent` that starts at the top and grows
// clockwise with the progress, and in the middle the remaining time over a caption. It has no
// child widgets and is opaque (on `bg`): a tick repaints this square alone.
class ProgressRing : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineWidth = 6;

    explicit ProgressRing(QWidget *parent = nullptr);

    // The side of the square.
    void setRingSize(int side);
    int ringSize() const { return m_side; }
    // 0 to 1; each setter repaints only on a real change.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setTime(const QString &time);
    QString time() const { return m_time; }
    // Shown upper-cased, as a section caption.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont timeFont() const;

    int m_side = 360;
    double m_progress = 0;
    QString m_time;
    QString m_caption;
};
