#pragma once

#include "ui/state/layout_class.h"

#include <QWidget>

class AppState;
class DayWatch;
class QAbstractButton;
class QHBoxLayout;
class SyncEngine;

// The bar across the top of the main window: the tab switch, the entry to the command palette,
// today's date (without its year, then its weekday, where the bar is short of room) and, while
// signed out, the sign-in link. Compact (two icon buttons) in the phone
// class. Holds no state of its own.
class MonoHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 44;
    // Room left at the start of the bar, where the window's own buttons would sit.
    static constexpr int windowButtonsStrip = 64;

    // `day` tells the date shown; it must outlive the header.
    MonoHeader(AppState *appState, SyncEngine *sync, const DayWatch &day, LayoutClass layout,
        QWidget *parent = nullptr);

    LayoutClass layoutClass() const { return m_layout; }
    void setLayoutClass(LayoutClass layout);

    // Parts the tests and the root view look at; null while not shown in this class.
    QAbstractButton *tabButton(int index) const;
    QAbstractButton *searchPill() const { return m_pill; }
    QWidget *dateLabel() const { return m_date; }
    // The date as drawn at the room it has; empty in the compact class.
    QString dateShown() const;
    QAbstractButton *signInLink() const { return m_signIn; }

Q_SIGNALS:
    // The sign-in link asks for the settings' sign-in page.
    void signInRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    AppState *m_appState;
    SyncEngine *m_sync;
    const DayWatch &m_day;
    LayoutClass m_layout;
    QHBoxLayout *m_row;
    QList<QAbstractButton *> m_tabs;
    QAbstractButton *m_pill = nullptr;
    QWidget *m_date = nullptr;
    QAbstractButton *m_signIn = nullptr;
};
