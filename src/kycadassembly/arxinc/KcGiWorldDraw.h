#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcGiWorldGeometry;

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

// The least world-draw context the curve entities need: what an entity's
// worldDraw receives. thread: the drawing pass's.
class KYCAD_API KcGiWorldDraw : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiWorldDraw);

public:
    KcGiWorldDraw() = default;
    ~KcGiWorldDraw() override;

    // The primitives to draw with. lifetime: the drawing pass's.
    virtual KcGiWorldGeometry& geometry() const = 0;
    // The flags the creator of the pass gives the entities; with bit 0 set an
    // ellipse also draws a line from the current position to its centre.
    virtual uint16_t flag() const = 0;
    // A position entities may leave for each other during the pass.
    virtual const KcGePoint3d& getCurrentPostion() const = 0;
};
