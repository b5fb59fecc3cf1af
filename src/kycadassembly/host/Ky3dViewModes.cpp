/*
 * Produces the JSON view description for the current drawing mode, a 2D box or a 3D camera, and
 * picks that mode. initDrawMode installs the 3D drawer only when 3D is requested and enabled.
 * initDrawModeFromDatabase requests 3D when the active viewport record is a 3D one, and Enable3D
 * sets the flag that both read. Each mode's viewDataJson writes into its own static buffer and
 * returns a pointer into it, so the text stays valid only until that mode's next call. Both modes
 * end with the same is3d, DToSMat and layout members.
 */
#include "Ky3d.h"

#include <algorithm>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbViewportRecordCamera.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KyDraw.h"
#include "KyLayoutViewport.h"
#include "KyOcxObject.h"
#include "KyStringUtils.h"
#include "KyViewData.h"

namespace Ky3d
{
namespace
{
// A saved bound whose corners lie closer than this was never kept.
constexpr double kSavedBoundsMinGap = 1e-4;
// Written in place of a disabled clip distance, negative for the back plane and positive for the
// front.
constexpr double kClipOff = 1e20;

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

KyDraw2d& draw2d()
{
    // One instance per mode for the whole run; Ky3dBase::init receives its address.
    static KyDraw2d mode;
    return mode;
}

KyDraw3d& draw3d()
{
    static KyDraw3d mode;
    return mode;
}

// The view data of a control whose view has its window; else null.
KyViewData* viewDataOf(KyOcxObject* control)
{
    // Null for a missing control or one without a window, so callers then return an empty string.
    if (!control || !control->hasWindow())
        return nullptr;
    return KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle());
}

// The document-to-small matrix column by column, each entry with "%f" in the
// C locale.
std::string matrixText(const KcGeMatrix3d& m)
{
    // Entries are read as m(row, column) with the row varying fastest, so the first four values
    // are column 0.
    return KyStringUtils::Format("[%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f]", m(0, 0), m(1, 0), m(2, 0),
                                 m(3, 0), m(0, 1), m(1, 1), m(2, 1), m(3, 1), m(0, 2), m(1, 2), m(2, 2), m(3, 2),
                                 m(0, 3), m(1, 3), m(2, 3), m(3, 3));
}

void writeDouble(JsonWriter& writer, const char* key, double value)
{
    writer.Key(key);
    writer.Double(value);
}

// The members both modes end with.
void writeTail(JsonWriter& writer, bool is3d, const KyViewData& view)
{
    writer.Key("is3d");
    writer.Bool(is3d);
    writer.Key("DToSMat");
    const std::string matrix = matrixText(view.getDocToSmallCoordinates());
    writer.String(matrix.c_str(), rapidjson::SizeType(matrix.size()));
    writer.Key("layout");
    // layout is always written as the JSON string "[]", not as an array.
    writer.String("[]");
}

// Keeps the finished text in the mode's buffer and hands that out.
const char* keep(std::string& buffer, const rapidjson::StringBuffer& text)
{
    // Copies GetSize bytes, so the returned text does not depend on the rapidjson buffer, which
    // dies when the caller returns.
    buffer.assign(text.GetString(), text.GetSize());
    return buffer.c_str();
}
} // namespace

const char* KyDraw2d::viewDataJson(KyOcxObject* control, bool useSavedBounds)
{
    static std::string buffer;
    const KyViewData* view = viewDataOf(control);
    // With no view the result is an empty string, not null.
    if (!view) {
        buffer.clear();
        return buffer.c_str();
    }
    KcGePoint3d corner1;
    KcGePoint3d corner2;
    // The saved bounds are used only when asked for and when their corners lie at least 1e-4
    // apart; otherwise the live view bounds are read.
    if (useSavedBounds)
        view->GetBakViewDocBound(corner1, corner2);
    if (!useSavedBounds || corner1.distanceTo(corner2) < kSavedBoundsMinGap)
        view->GetViewDocBound(corner1, corner2);
    // Both corners are mapped to small coordinates and then ordered, so pt1 is the lower-left and
    // pt2 the upper-right whatever order the view returned them in.
    const KcGePoint3d small1 = view->docToSmallCoordinates(corner1);
    const KcGePoint3d small2 = view->docToSmallCoordinates(corner2);

    rapidjson::StringBuffer text;
    JsonWriter writer(text);
    writer.StartObject();
    writeDouble(writer, "pt1x", std::min(small1.x, small2.x));
    writeDouble(writer, "pt1y", std::min(small1.y, small2.y));
    writeDouble(writer, "pt2x", std::max(small1.x, small2.x));
    writeDouble(writer, "pt2y", std::max(small1.y, small2.y));
    writeDouble(writer, "viewangle", view->GetViewAng());
    writeTail(writer, false, *view);
    writer.EndObject();
    return keep(buffer, text);
}

const char* KyDraw3d::viewDataJson(KyOcxObject* control, bool)
{
    static std::string buffer;
    // Cleared first, so each early return below hands out an empty string rather than the previous
    // text.
    buffer.clear();
    const KyViewData* view = viewDataOf(control);
    if (!view)
        return buffer.c_str();
    // If the active viewport record cannot be opened for read, the text stays empty.
    KcDbSymbolTableRecordPointer<KcDbViewportTableRecord> active("*Active", control->getDatabase(),
                                                                 KcDb::kForRead);
    if (active.m_openStatus != Kcad::eOk)
        return buffer.c_str();
    const KcDbViewportTableRecord* record = active.m_pObject;
    const KcGeVector3d direction = KcDbViewportRecordCamera::direction(record);
    const KcGeVector3d up = KcDbViewportRecordCamera::upVector(record);
    const KcGePoint3d target = KcDbViewportRecordCamera::getTarget(record);

    rapidjson::StringBuffer text;
    JsonWriter writer(text);
    writer.StartObject();
    writeDouble(writer, "vecDirectionx", direction.x);
    writeDouble(writer, "vecDirectiony", direction.y);
    writeDouble(writer, "vecDirectionz", direction.z);
    writeDouble(writer, "vecUpx", up.x);
    writeDouble(writer, "vecUpy", up.y);
    writeDouble(writer, "vecUpz", up.z);
    writeDouble(writer, "targetx", target.x);
    writeDouble(writer, "targety", target.y);
    writeDouble(writer, "targetz", target.z);
    writeDouble(writer, "height", record->height());
    writeDouble(writer, "width", record->width());
    // A disabled clip plane is written as the far value, so the reader always gets a number.
    writeDouble(writer, "backClip", record->backClipEnabled() ? record->backClipDistance() : -kClipOff);
    writeDouble(writer, "frontClip", record->frontClipEnabled() ? record->frontClipDistance() : kClipOff);
    writeTail(writer, true, *view);
    writer.EndObject();
    return keep(buffer, text);
}

void initDrawMode(bool want3d)
{
    // With 3D disabled, 2D is used even when the caller asks for 3D.
    if (want3d && _ky_isEnable3D)
        Ky3dBase::init(&draw3d());
    else
        Ky3dBase::init(&draw2d());
}

void initDrawModeFromDatabase(KcDbDatabase* database)
{
    bool looks3d = false;
    // Without 3D enabled or without a database, the viewport is not opened and 2D is chosen.
    if (_ky_isEnable3D && database) {
        KcDbSymbolTableRecordPointer<KcDbViewportTableRecord> active("*Active", database, KcDb::kForRead);
        looks3d = active.m_openStatus == Kcad::eOk && KcDbViewportRecordCamera::is3DViewport(active.m_pObject);
    }
    initDrawMode(looks3d);
}
} // namespace Ky3d

void KyDraw::Enable3D(bool enable)
{
    Ky3d::_ky_isEnable3D = enable;
}
