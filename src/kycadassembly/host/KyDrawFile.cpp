#include "KyDraw.h"

#include <algorithm>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KyOcxObject.h"
#include "KyRegen.h"
#include "KyTempDrawManage.h"
#include "KyViewBase.h"
#include "host/KyDrawData.h"

namespace
{
// What the empty read that starts a new drawing asks of the DWG plug-in.
constexpr int kNewDrawingReadValue = 64;
constexpr int kNewDrawingReadContent = 0x301C0;

// `control` (null: the current one) when it is a live control of the
// started engine; else null. A stale pointer is only compared, never read.
KyOcxObject* liveControl(KyOcxObject* control)
{
    if (!control)
        control = KyDraw::GetCurOcxHandle();
    const KyDrawData* data = KyDrawData::existingInstance();
    if (!control || !data || !data->allocator)
        return nullptr;
    const std::list<KyOcxObject*>& controls = data->allocator->objects();
    return std::find(controls.begin(), controls.end(), control) != controls.end() ? control : nullptr;
}
} // namespace

bool KyDraw::NewFile(KyOcxObject* control)
{
    control = liveControl(control);
    if (!control)
        return false;
    COcxDoc* doc = control->GetDoc();
    if (KyTempDrawManage* overlays = doc->GetView()->getTempDrawManager())
        overlays->clear();
    KcDbDatabase* database = control->getDatabase();
    // An empty name reads nothing: the database is rebuilt as a new drawing.
    database->readDwgFile("", kNewDrawingReadValue, false, nullptr, kNewDrawingReadContent, {});
    Ky::Regen(doc->KcApDoc(), -1.0, KcDbObjectId::kNull, true, nullptr);
    // Starting a drawing is no modification the host should hear of.
    database->getImpDatabase()->ClearObjectModifiedData();
    return true;
}
