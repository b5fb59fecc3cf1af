#pragma once

#include "KcDbMText.h"
#include "KcGeVector3d.h"
#include "KyStringVariable.h"

// Two readings of an MText's runs and contents that its entity code and its
// drawing code share.

// The angle of a run's direction from the X axis about Z; the zero direction
// the layout leaves counts as the X axis.
inline double mtextRunAngle(const KcDbMTextFragment& fragment)
{
    const KcGeVector3d direction(fragment.direction[0], fragment.direction[1], fragment.direction[2]);
    if (direction.isZeroLength())
        return 0.0;
    return KcGeVector3d::kXAxis.angleTo(direction, KcGeVector3d::kZAxis);
}

// Contents that hold nothing but blanks (code 32); empty contents too.
inline bool mtextBlanksOnly(const KyStringVariable& text)
{
    for (int32_t i = 0; i < text.length(); ++i)
        if (text.text()[i] != ' ')
            return false;
    return true;
}
