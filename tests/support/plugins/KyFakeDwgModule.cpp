// A fake "KyDwg.so" that registers a recording DWG plug-in from its "Init".
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyFakePlugInModules.h"

namespace
{
KyRecordingDwg g_plugIn;
} // namespace

Kcad::ErrorStatus KyRecordingDwg::readDwgFile(KcDbDatabase* database, const char* fileName, int, bool, const char*,
                                              Kcad::ReadContent, const NameMap&, Ky::stuReadDwgParam* param)
{
    ++reads;
    lastRead = fileName ? fileName : "<null>";
    hadCacheRecord = param != nullptr;
    cachePath = param ? param->cachePath : std::string();
    if (param)
        param->oleImages = oleImageNames();
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
        if (space.m_openStatus != Kcad::eOk)
            return space.m_openStatus;
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(100, 50, 0));
        if (space.m_pObject->appendAcDbEntity(line) != Kcad::eOk) {
            delete line;
            return Kcad::eInvalidInput;
        }
        line->close();
    }
    KcDbObjectPointer<KcDbViewportTableRecord> view(database->getCurrentViewportId(), KcDb::kForWrite);
    if (view.m_openStatus != Kcad::eOk)
        return view.m_openStatus;
    view.m_pObject->setCenterPoint(KcGePoint2d(kSavedCenterX, kSavedCenterY));
    view.m_pObject->setWidth(kSavedWidth);
    view.m_pObject->setHeight(kSavedHeight);
    return Kcad::eOk;
}

extern "C" __attribute__((visibility("default"))) bool Init()
{
    IKyDwg::Init(&g_plugIn);
    return true;
}

extern "C" __attribute__((visibility("default"))) void Uninit()
{
    IKyDwg::Uinit();
}
