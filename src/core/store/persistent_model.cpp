#include "core/store/persistent_model.h"

#include "core/store/model_context.h"

void PersistentModel::markChanged(int property)
{
    m_changedProperties |= PropertyMask(1) << property;
    if (m_context && !m_deleted)
        m_context->recordChanged(this, property);
}
