#pragma once

#include "KyArxScopeGuards.h"

// What every plug-in read holds while the plug-in runs: the objects it makes
// know they come from a file, and custom entities do not rebuild their
// relations until the whole drawing is there.
struct KyPlugInReadScope
{
    KySetCallReadOpt fromRead;
    CDisableCutsomEntityRelation noRelations;
};
