#pragma once

#include "KyExport.h"

// The least graphic-unit store the entity display control needs: only the
// name of a graphic unit, which entities keep a pointer to. The store of a
// view defines the unit and everything else.
class KYCAD_API SpaceData
{
public:
    // One graphic unit of a view's store; defined with the store.
    struct stuGraphUnit;
};
