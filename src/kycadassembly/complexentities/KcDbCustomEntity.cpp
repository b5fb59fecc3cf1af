#include "KcDbCustomEntity.h"

#include "KcRxClass.h"

// The engine registers the class as extension code registers its classes
// (Ky::InitArx); rxInit registers it the same way, without a creator, when
// called before that.
KCRX_DEFINE_MEMBERS(KcDbCustomEntity, "KcDbEntity", nullptr, true)

KcDbCustomEntity::KcDbCustomEntity() = default;

KcDbCustomEntity::~KcDbCustomEntity() = default;
