/*
 * Holds a settable preference and signals only when it really changes.
 */
#include "platform/api/manual_color_scheme.h"

void ManualColorScheme::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}
