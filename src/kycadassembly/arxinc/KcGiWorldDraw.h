#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGiCommonDraw.h"
#include "KyExport.h"

class KcGiWorldGeometry;

// The drawing context an entity's worldDraw receives: it hands out the
// geometry to draw with and the traits to draw with, and carries the pass's
// flags and a current position. Every operation is abstract.
// thread: the drawing pass's.
class KYCAD_API KcGiWorldDraw : public KcGiCommonDraw
{
    KCRX_DECLARE_MEMBERS(KcGiWorldDraw);

public:
    KcGiWorldDraw() = default;
    KcGiWorldDraw(const KcGiWorldDraw&) = default;
    ~KcGiWorldDraw() override;

    KcGiSubEntityTraits& subEntityTraits() const override = 0;
    KcGiRegenType regenType() const override = 0;
    // The primitives to draw with. lifetime: the drawing pass's.
    virtual KcGiWorldGeometry& geometry() const = 0;
    // The flags the creator of the pass gives the entities; with bit 0 set an
    // ellipse also draws a line from the current position to its centre.
    virtual uint16_t flag() const = 0;
    // Sets x and y of the current position; z stays.
    virtual void setCurrentPostion(double x, double y) = 0;
    // A position entities may leave for each other during the pass.
    virtual const KcGePoint3d& getCurrentPostion() const = 0;
};
