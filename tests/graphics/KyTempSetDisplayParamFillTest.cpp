/*
 * Checks that a KyTempSetDisplayParamFill guard switches a display record to one fill colour for
 * its lifetime and puts back the record's colour kind and colour pointer when it ends. Both
 * layouts are covered: a colour property held in the record itself, and one reached through a
 * pointer.
 */
#include <gtest/gtest.h>

#include "KyDisplayParam.h"
#include "KyTempSetDisplayParamFill.h"
#include "KyVBOFormats.h"

TEST(KyTempSetDisplayParamFill, DrawsInOneOpaqueColourAndRestoresBothValues)
{
    // Through the record's own property and through a property it points at.
    for (bool pointed : {false, true}) {
        Ky::stuDisplayParam param;
        Ky::stuLineGraphProperty other;
        if (pointed)
            param.pLineGraphProperty = &other;
        Ky::stuLineGraphProperty& property = pointed ? other : param.lineGraphProperty;
        const uint32_t layerColour = 0x80112233u;
        property.puiColor = &layerColour;
        param.ucColorKind = 2;
        {
            // The record starts with colour kind 2, and the colour word is read through whichever
            // property the record uses.
            KyTempSetDisplayParamFill fill(&param, 0xFF00FF00u);
            EXPECT_EQ(param.ucColorKind, 3);
            EXPECT_EQ(KyVBO::colorWordOf(param), 0x300FF00u) << pointed;
        }
        // Leaving the block destroys the guard, which must restore both the kind and the layer
        // colour pointer.
        EXPECT_EQ(param.ucColorKind, 2);
        EXPECT_EQ(property.puiColor, &layerColour);
    }
    // A null record with a zero colour shows the guard accepts having nothing to change.
    KyTempSetDisplayParamFill none(nullptr, 0);
}
