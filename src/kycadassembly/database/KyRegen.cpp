#include "KyRegen.h"

#include <utility>

namespace
{
Ky::RegenHook& regenHook()
{
    static Ky::RegenHook hook;
    return hook;
}
} // namespace

namespace Ky
{
void Regen(KcApDocument* doc, double value, const KcDbObjectId& layoutId, bool recomputeView, void*)
{
    if (regenHook())
        regenHook()(doc, value, layoutId, recomputeView);
}

RegenHook SetRegenHook(RegenHook hook)
{
    std::swap(regenHook(), hook);
    return hook;
}
} // namespace Ky
