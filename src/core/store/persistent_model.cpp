#include "core/store/persistent_model.h"

void PersistentModel::markChanged(int property)
{
    m_changedProperties |= quint32(1) << property;
}
