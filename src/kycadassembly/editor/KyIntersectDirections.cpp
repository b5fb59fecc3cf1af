/*
 * Mirrors an intersection mode and extension mask so they describe the entity pair from the other
 * entity's side.
 */
#include "editor/KyIntersectDirections.h"

namespace Ky
{
KcDb::Intersect ReverseIntersectType(KcDb::Intersect type)
{
    if (type == KcDb::kExtendThis)
        return KcDb::kExtendArg;
    if (type == KcDb::kExtendArg)
        return KcDb::kExtendThis;
    return type;
}

// For example, mask 3 becomes 12 and mask 5 stays 5.
int ReverseExtendDirection(int mask)
{
    return ((mask & 1) << 2) | ((mask & 2) << 2) | ((mask & 4) >> 2) | ((mask & 8) >> 2);
}
} // namespace Ky
