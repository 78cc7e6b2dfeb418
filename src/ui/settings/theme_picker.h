#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// The surface palettes as swatches in rows (two bars of the palette's text colours and a dot of
// the current accent on its background, with the palette's name below), drawn in the palettes'
// light or dark colours as the window is drawn. The chosen one has a thick outline in `text`.
class ThemePicker : public QWidget
{
    Q_OBJECT

public:
    explicit ThemePicker(QWidget *parent = nullptr);

    // A SurfaceTheme code; one outside 0 to 9 marks no swatch.
    qint64 selection() const { return m_selection; }
    void setSelection(qint64 code);
    // An AccentChoice code; one outside 0 to 9 draws green dots.
    qint64 accent() const { return m_accent; }
    void setAccent(qint64 code);

    // The swatches in SurfaceTheme order.
    QList<QAbstractButton *> swatches() const { return m_swatches; }

Q_SIGNALS:
    // The user clicked the swatch of this SurfaceTheme code.
    void picked(qint64 code);

private:
    qint64 m_selection = 0;
    qint64 m_accent = 0;
    QList<QAbstractButton *> m_swatches;
};

// The accent colours as a row of dots; the stored one wears a ring in `text`.
class AccentPicker : public QWidget
{
    Q_OBJECT

public:
    explicit AccentPicker(QWidget *parent = nullptr);

    // An AccentChoice code; one outside 0 to 9 rings no dot.
    qint64 selection() const { return m_selection; }
    void setSelection(qint64 code);

    // The dots in AccentChoice order; each one's accessible name is the colour's name.
    QList<QAbstractButton *> dots() const { return m_dots; }

Q_SIGNALS:
    void picked(qint64 code);

private:
    qint64 m_selection = 0;
    QList<QAbstractButton *> m_dots;
};
