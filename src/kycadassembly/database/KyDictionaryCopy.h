#pragma once

#include "KcDbObjectId.h"

namespace Ky
{
// Copies the entries of the dictionary `sourceId` into the dictionary
// `destinationId`, in key order: a sub-dictionary is merged into the
// destination's entry of its key (made when missing), recursively; an xrecord
// arrives as a new xrecord with a copy of its list; a spatial filter as its
// clone; entries of other classes, and entries that do not open, are passed
// over. False when either dictionary does not open as one (the source for
// read, the destination for write), or when a destination sub-dictionary
// cannot be opened for write, which ends the copy with the entries copied
// so far kept; true otherwise.
bool copyDictionaryContents(const KcDbObjectId& sourceId, const KcDbObjectId& destinationId);
} // namespace Ky
