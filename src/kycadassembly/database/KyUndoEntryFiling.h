#pragma once

#include <cstdint>

#include "KcDbDwgFiler.h"
#include "KcDbObjectId.h"

// The undo images of dictionaries and symbol tables carry their entries, so
// that an undone remove or rename finds its entry again: the count, then
// every key and id in the map's order. No other filer carries them.

// Writes the entries of a map from key text to id.
template <class EntryMap>
void writeUndoEntries(KcDbDwgFiler* filer, const EntryMap& entries)
{
    filer->writeInt32(int32_t(entries.size()));
    for (const auto& entry : entries) {
        filer->writeString(entry.first.c_str());
        filer->writeSoftOwnershipId(KcDbSoftOwnershipId(entry.second));
    }
}

// Hands every filed entry, in order, to `take` (const char* key, const
// KcDbObjectId& id); a list that runs out of keys ends the entries there.
template <class Take>
void readUndoEntries(KcDbDwgFiler* filer, Take take)
{
    int32_t count = 0;
    filer->readInt32(&count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = nullptr;
        filer->readString(key);
        if (!key)
            return;
        KcDbSoftOwnershipId id;
        filer->readSoftOwnershipId(&id);
        take(key, id);
    }
}
