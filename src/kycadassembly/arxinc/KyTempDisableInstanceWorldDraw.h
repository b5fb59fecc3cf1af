#pragma once

#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;

// Draws every block of a database through normally for one regeneration:
// while the guard lives, no block table record of the database is drawn as a
// shared instance. It clears the records' instanced-drawing flag without
// opening them (nothing is recorded for undo) and sets it again on exactly
// those records at its end. A null database changes nothing. Not copied.
// thread: the OpenGL thread.
class KYCAD_API KyTempDisableInstanceWorldDraw
{
public:
    explicit KyTempDisableInstanceWorldDraw(KcDbDatabase* database);
    virtual ~KyTempDisableInstanceWorldDraw();
    KyTempDisableInstanceWorldDraw(const KyTempDisableInstanceWorldDraw&) = delete;
    KyTempDisableInstanceWorldDraw& operator=(const KyTempDisableInstanceWorldDraw&) = delete;

private:
    // The records whose flag the guard cleared.
    std::vector<KcDbObjectId> m_cleared;
};
