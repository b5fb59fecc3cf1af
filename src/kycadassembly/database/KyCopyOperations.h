#pragma once

#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KyStringA.h"

class KcDbDatabase;
class KcGeMatrix3d;
class KyJsonParamValue;
struct KcDbDatabaseInsertResult;

// Copying between drawings; each answers whether it succeeded. The entry
// points of KcDbDatabase prepare the destination and turn the answer into a
// status. Whatever the answer, no copy is left unplaced, and every copy that
// was placed refers only to objects of the destination.
namespace KyCopyOperations
{
// The whole of `source` into `destination` as the block `name` (see
// KcDbDatabase::insert); `blockId` receives that block on success.
bool insert(KcDbDatabase* destination, KcDbObjectId& blockId, const char* name, KcDbDatabase* source, bool redefine,
            KcDbDatabaseInsertResult* result);
// The model space of `source` into that of `destination` (see KcDbDatabase::Marge).
bool merge(KcDbDatabase* destination, KcDbDatabase* source, KcGeMatrix3d* transform,
           std::vector<KyStringA>* layerNames);
// The entities `ids` of `source` into the model space of `destination`.
bool wblockSelection(KcDbDatabase* source, KcDbDatabase* destination, const KcArray<KcDbObjectId>& ids,
                     KyJsonParamValue* parameters);
// The entities of the block `blockId` of `source` into the model space of `destination`.
bool wblockBlock(KcDbDatabase* source, KcDbDatabase* destination, const KcDbObjectId& blockId,
                 KyJsonParamValue* parameters);
} // namespace KyCopyOperations
