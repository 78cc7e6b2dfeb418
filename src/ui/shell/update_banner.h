#pragma once

#include <QPointer>
#include <QWidget>

class AppUpdate;
class MonoButton;
class QLabel;

// The strip under the header that announces a newer version, with "나중에" (skip it) and
// "업데이트" (open its address). Hidden, taking no height, while nothing is published. It starts a
// check whenever the application becomes active again; the root view starts the first one.
class UpdateBanner : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateBanner(AppUpdate *update, QWidget *parent = nullptr);

    static QString message(const QString &version, const QString &current);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void applyTheme();

    QPointer<AppUpdate> m_update;
    QLabel *m_message;
    MonoButton *m_later;
    MonoButton *m_install;
};
