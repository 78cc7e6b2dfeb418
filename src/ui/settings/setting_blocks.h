#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class QVBoxLayout;
class SectionLabel;
class WrappedLabel;

// A captioned group of rows: the caption in small capitals, 4 pixels above the rows.
class SettingGroup : public QWidget
{
    Q_OBJECT

public:
    explicit SettingGroup(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // Adds a row (or any widget) below the ones before it.
    void add(QWidget *row);

private:
    QString m_title;
    SectionLabel *m_caption;
    QVBoxLayout *m_rows;
};

// A caption with optional help text on the left and its control on the right, over a hairline.
class SettingRow : public QWidget
{
    Q_OBJECT

public:
    // `control` may be null for a row that only informs.
    SettingRow(const QString &title, const QString &detail, QWidget *control, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QWidget *control() const { return m_control; }
    // The help text; empty hides it.
    QString detail() const;
    void setDetail(const QString &detail);

private:
    QString m_title;
    QWidget *m_control;
    WrappedLabel *m_detail = nullptr;
};

// A caption with optional help text above a control of the full width, over a hairline.
class SettingStack : public QWidget
{
    Q_OBJECT

public:
    SettingStack(const QString &title, const QString &detail, QWidget *control, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QWidget *control() const { return m_control; }

private:
    QString m_title;
    QWidget *m_control;
    WrappedLabel *m_detail = nullptr;
};

// One of a few exclusive choices (the sidebar's sections, the account form's modes): its title,
// on a `sel` plate while chosen and a `hover` plate while it has the keyboard focus.
class PlateButton : public QAbstractButton
{
public:
    struct Look
    {
        int size; // the title's point size
        int verticalPadding; // above and below the title, together
        bool leading; // the title at the leading edge, 10 in (else centred)
        bool mutedWhenOff; // an unchosen title in `muted` (else `text`)
    };

    PlateButton(const QString &title, const Look &look, QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
