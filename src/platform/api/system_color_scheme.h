#pragma once

#include <QObject>

// The desktop's light or dark preference, for windows that follow the system.
class SystemColorScheme : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;

Q_SIGNALS:
    // Emitted when prefersDark() changes.
    void changed();
};
