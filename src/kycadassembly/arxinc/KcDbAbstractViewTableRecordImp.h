#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiViewportTraits.h"
#include "KyExport.h"

class KcDbAbstractViewTableRecord;
class KyDocArx;
class KyLayoutViewport;

// The fields of a view record, its link to the layout viewport that shows
// it and its history of earlier views. Copies share the history.
class KYCAD_API KcDbAbstractViewTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    enum PrvDisplayDataType : int32_t
    {
        kPrvDisplayChange = 0,
    };
    // One saved view.
    struct PrvDisplayData
    {
        double centerX;
        double centerY;
        double height;
        double width;
        double viewTwist;
        PrvDisplayDataType kind;
    };
    // A save that finds more than this many views drops the oldest first.
    static constexpr size_t kMaxHistoryBeforeSave = 10;

    explicit KcDbAbstractViewTableRecordImp(KcDbAbstractViewTableRecord* record);
    KcDbAbstractViewTableRecordImp(const KcDbAbstractViewTableRecordImp&) = default;
    KcDbAbstractViewTableRecordImp& operator=(const KcDbAbstractViewTableRecordImp&) = default;
    ~KcDbAbstractViewTableRecordImp() override;

    // Links the record to the viewport that shows it; the link is kept.
    void SetLayoutViewport(KyLayoutViewport* viewport) { m_layoutViewport = viewport; }
    KyLayoutViewport* layoutViewport() const { return m_layoutViewport; }
    // The layout viewport's display handle, or null.
    void* GetDisplayHandle() const;
    void SetIsUpDisplay(bool update) { m_updateDisplay = update; }
    bool IsUpDisplay() const { return m_updateDisplay; }
    void SetIsAutoRegenWhenClose(bool regenerate) { m_regenerateOnClose = regenerate; }
    bool IsSavePrvDataing() const { return m_savingView; }
    bool IsCheckViewport() const { return m_checkViewport; }
    void SetIsCheckViewport(bool check) { m_checkViewport = check; }
    bool IsNeedRegen() const { return m_regenerationNeeded; }

    // Zooms the linked viewport to the record's window when update display
    // is set, and takes the resulting view back; 291 when nothing was done.
    Kcad::ErrorStatus UpDisplay();
    // Saves the current view at the back of the history (see the .cpp).
    bool PushData(PrvDisplayDataType kind, bool force);
    // Takes the newest saved view; false, outputs untouched, without one.
    bool PopData(KcGePoint2d& center, double& width, double& height, double& twist);
    bool BeginSavePrvData(PrvDisplayDataType kind, bool force);
    void EndSavePrvData() { m_savingView = false; }
    // The number of saved views (0 before the first save).
    size_t historySize() const { return m_history ? m_history->size() : 0; }

    // Reach the view record of the id without opening it; nothing for a null
    // id, a removed object or another class.
    // Steps the record back to its newest saved view (opened for write).
    static void PrvView(const KcDbObjectId& id);
    static void RecordPrvViweData(const KcDbObjectId& id, bool record);
    static void SetData(const KcDbObjectId& id, double width, double height, KcGePoint2d& center,
                        double* twist);

    double m_height = 100.0;
    double m_width = 100.0;
    double m_viewTwist = 0.0;
    double m_lensLength = 50.0;
    double m_frontClipDistance = 0.0;
    double m_backClipDistance = 0.0;
    double m_brightness = 0.0;
    double m_contrast = 0.0;
    double m_elevation = 0.0;
    KcGePoint2d m_centerPoint;
    KcGePoint3d m_target;
    KcGeVector3d m_viewDirection{0.0, 0.0, 1.0};
    KcGePoint3d m_ucsOrigin;
    KcGeVector3d m_ucsXAxis{1.0, 0.0, 0.0};
    KcGeVector3d m_ucsYAxis{0.0, 1.0, 0.0};
    KcCmColor m_ambientLightColor;
    int32_t m_renderMode = 0;
    int32_t m_defaultLightingType = KcGiViewportTraits::kTwoDistantLights;
    bool m_perspectiveEnabled = false;
    bool m_frontClipEnabled = false;
    bool m_backClipEnabled = false;
    bool m_frontClipAtEye = false;
    bool m_defaultLightingOn = true;

protected:
    // The engine document of the record's database, or null.
    KyDocArx* GetArxDoc() const;

private:
    friend class CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord;

    // Created at the first save; shared by copies of the record.
    std::shared_ptr<std::deque<PrvDisplayData>> m_history;
    KyLayoutViewport* m_layoutViewport = nullptr;
    bool m_updateDisplay = false;
    bool m_savingView = false;
    bool m_recordViews = true;
    bool m_regenerateOnClose = true;
    bool m_checkViewport = true;
    bool m_regenerationNeeded = false;
};

// Lets a display update zoom a view record that is not the current
// viewport for the guard's life.
class KYCAD_API CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord
{
public:
    explicit CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord(KcDbAbstractViewTableRecordImp* imp);
    CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord(
        const CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord&) = default;
    CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord& operator=(
        const CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord&) = default;
    virtual ~CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord();

private:
    bool m_saved;
    KcDbAbstractViewTableRecordImp* m_imp;
};

// For a host that wants to hear of view record closes; nothing calls it yet.
class KYCAD_API IKcDbAbstractViewTableRecordCloseEvent
{
public:
    virtual ~IKcDbAbstractViewTableRecordCloseEvent() = default;
    virtual void onViewRecordClose(KcDbAbstractViewTableRecord* record) = 0;
};
