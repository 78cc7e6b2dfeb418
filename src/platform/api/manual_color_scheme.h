#pragma once

#include "platform/api/system_color_scheme.h"

// The desktop's scheme as a test sets it: light until told otherwise.
class ManualColorScheme : public SystemColorScheme
{
    Q_OBJECT

public:
    using SystemColorScheme::SystemColorScheme;

    bool prefersDark() const override { return m_dark; }
    // Emits changed() when the preference changes.
    void setDark(bool dark);

private:
    bool m_dark = false;
};
