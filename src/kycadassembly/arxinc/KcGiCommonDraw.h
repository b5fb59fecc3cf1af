#pragma once

#include <cstdint>

#include "KcRxObject.h"
#include "KyExport.h"

class KcGiSubEntityTraits;

// Why a drawing pass draws.
enum KcGiRegenType : int32_t
{
    // Regeneration of a view's store of graphic units.
    kKcGiRegenForDisplay = 1,
    // Drag drawing of jigs and dynamic drawing.
    kKcGiRegenForDrag = 4,
    // Drawing of temporary entities.
    kKcGiRegenForTemporary = 5,
};

// What every drawing context hands an entity: the traits it draws with and
// why the pass draws. Both operations are abstract. thread: the drawing pass's.
class KYCAD_API KcGiCommonDraw : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiCommonDraw);

public:
    KcGiCommonDraw() = default;
    // Copies nothing: the interface has no state.
    KcGiCommonDraw(const KcGiCommonDraw&) = default;
    ~KcGiCommonDraw() override;

    // The properties the entity draws with. lifetime: the drawing pass's.
    virtual KcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual KcGiRegenType regenType() const = 0;
};
