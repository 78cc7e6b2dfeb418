/*
 * Holds the availability flag and signals only real changes, after storing the new value.
 */
#include "platform/api/secret_store.h"

void SecretStore::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}
