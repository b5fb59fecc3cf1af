#pragma once

#include <cstdint>

#include "KcDbObjectId.h"

// An id made from a value the engine itself produced (its own entries, the
// nodes of its list filers, its memory filers) without asking the id
// registry. Values that come from outside go through setFromOldId instead.
class KyUncheckedObjectId : public KcDbObjectId
{
public:
    explicit KyUncheckedObjectId(int64_t value) { m_id = value; }
};
