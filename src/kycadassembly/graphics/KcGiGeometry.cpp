/*
 * Registers KcGiGeometry with the runtime class system and maps a text call given by direction
 * vector onto the overload that takes a rotation angle.
 */
#include "KcGiGeometry.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiGeometry, "KcRxObject", nullptr, true)

KcGiGeometry::~KcGiGeometry() = default;

bool KcGiGeometry::text(const KcGePoint3d& position, const KcGeVector3d& normal, const KcGeVector3d& direction,
                        double height, double, double obliquingAngle, const char* text, double scaledHeight)
{
    // Counter-clockwise from the X axis to the direction, seen from +Z.
    const double rotation = direction.angleTo(KcGeVector3d::kXAxis, -KcGeVector3d::kZAxis);
    // The unnamed fifth argument is dropped and a width factor of 1.0 is passed instead, so only
    // the angle, height, obliquing and scaled height reach the other overload.
    return this->text(position, normal, rotation, height, 1.0, obliquingAngle, text, 0, 1, scaledHeight);
}
