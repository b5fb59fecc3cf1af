#pragma once

#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"

// What an insert of one drawing into another reports back (see
// KcDbDatabase::insert). Copies copy all three fields; a move takes the ids
// over and copies the flags.
struct KYCAD_API KcDbDatabaseInsertResult
{
    // The image definitions the insert added to the destination's image
    // dictionary, in the order they were added.
    std::vector<KcDbObjectId> ids;
    // Set by the insert when a block drawn as one shared instance was created
    // or refilled.
    bool isInstanceChanged = false;
    // Set by the caller: with it, the insert itself rebuilds the instanced
    // display when isInstanceChanged is set; without it the caller does.
    bool isRegenView = false;
};
