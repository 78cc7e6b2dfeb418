/*
 * Sets the changed bit of a property and passes changes and loads on to the owning context.
 */
#include "core/store/persistent_model.h"

#include "core/store/model_context.h"

void PersistentModel::markChanged(int property)
{
    m_changedProperties |= PropertyMask(1) << property;
    // Otherwise only the bit is kept.
    if (m_context && !m_deleted)
        m_context->recordChanged(this, property);
}

void PersistentModel::loadFromStore(int property) const
{
    if (m_context)
        m_context->loadProperty(const_cast<PersistentModel *>(this), property);
}
