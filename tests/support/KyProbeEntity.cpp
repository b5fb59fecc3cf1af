/*
 * A probe entity for display tests: registered as a KcDbEntity kind, each worldDraw appends the
 * traits it meets to the static s_seen, runs s_hook when set, then draws one line from (0, 0) to
 * (1, 1).
 */
#include "KyProbeEntity.h"

#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyDisplayParam.h"

namespace
{
KcRxObject* newProbe()
{
    return new KyProbeEntity();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyProbeEntity, "KcDbEntity", newProbe, true)

std::vector<KyProbeEntity::Seen> KyProbeEntity::s_seen;
std::function<void()> KyProbeEntity::s_hook;

KyProbeEntity::KyProbeEntity() = default;

void KyProbeEntity::registerClass()
{
    rxInit(nullptr, -2, nullptr, false, 1);
}

bool KyProbeEntity::worldDraw(KcGiWorldDraw* worldDraw)
{
    auto* traits = static_cast<KcGiSubEntityTraitsImp*>(&worldDraw->subEntityTraits());
    // The list is static, so records from every probe accumulate in call order.
    s_seen.push_back(Seen{objectId(), traits->drawOrderMode(), traits->m_dPaperSpaceLinetype, traits->m_bForceColor,
                          traits->getDisplayParam()->m_displayParam.dDrawOrder, traits->colorCallback(),
                          traits->getParentDisplayParam(), traits->trueColor(), int(traits->lineWeight()),
                          traits->textureManager()});
    // The hook runs after the record is taken and before the line is drawn.
    if (s_hook)
        s_hook();
    worldDraw->geometry().line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    return true;
}
