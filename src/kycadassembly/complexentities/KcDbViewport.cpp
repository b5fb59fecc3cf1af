/*
 * Implements the viewport entity, which keeps all of its view state in the fields of
 * KcDbViewportImp. Macro-generated accessors read and write those fields one by one, behind read
 * or write assertions, without checking values. Filing writes the base entity's fields, then every
 * viewport field in one fixed order; the custom and standard scales are added only from entity
 * file version 2. Reading follows the same order through a bounded field reader, which collects
 * the status returned to the caller. The extents are a box spanned by two opposite corners of the
 * viewport's placement.
 */
#include "KcDbViewport.h"

#include "KcDbDwgFiler.h"
#include "KcDbExtents.h"
#include "KcGeTool.h"
#include "KcRxClass.h"
#include "KyBoundedFieldReader.h"

namespace
{
// Factory passed to the class registration below; each call returns a viewport with the
// implementation's initial field values.
KcRxObject* newViewport()
{
    return new KcDbViewport();
}

// Files before this generation did not carry the custom and standard scales.
constexpr int32_t kFirstVersionWithViewportScales = 2;
} // namespace

// Registers KcDbViewport under KcDbEntity, with newViewport as its factory.
KCRX_DEFINE_MEMBERS(KcDbViewport, "KcDbEntity", &newViewport, true)

template class KcDbObjectPointerBase<KcDbViewport>;
// Explicit instantiations: together with the base one above, they emit the object-pointer template
// code for KcDbViewport in this file.
template class KcDbObjectPointer<KcDbViewport>;

KcDbViewport::KcDbViewport() : KcDbEntity(new KcDbViewportImp(this)) {}

KcDbViewport::~KcDbViewport() = default;

KcDbViewportImp* KcDbViewport::getViewportImp() const
{
    // The static_cast relies on the constructor, which always installs a KcDbViewportImp.
    return static_cast<KcDbViewportImp*>(getImpObject());
}

// Each accessor reads or writes one field of the implementation; setters
// assert write access first.
#define KY_VIEWPORT_GETTER(Type, getter, field)                                                                   \
    Type KcDbViewport::getter() const                                                                              \
    {                                                                                                              \
        assertReadEnabled();                                                                                       \
        return getViewportImp()->field;                                                                            \
    }
// Setters from this macro return nothing and store any value as given; a negative brightness, for
// example, is kept unchanged.
#define KY_VIEWPORT_VALUE(Type, ArgType, getter, setter, field)                                                   \
    KY_VIEWPORT_GETTER(Type, getter, field)                                                                        \
    void KcDbViewport::setter(ArgType value)                                                                       \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getViewportImp()->field = value;                                                                           \
    }
// Like KY_VIEWPORT_VALUE, but the setter always returns eOk; setHeight(-1.0), for example, stores
// -1 and reports success.
#define KY_VIEWPORT_STATUS_VALUE(Type, ArgType, getter, setter, field)                                            \
    KY_VIEWPORT_GETTER(Type, getter, field)                                                                        \
    Kcad::ErrorStatus KcDbViewport::setter(ArgType value)                                                          \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getViewportImp()->field = value;                                                                           \
        return Kcad::eOk;                                                                                          \
    }
// One getter and two setters over a single bool: onSetter stores true and offSetter stores false.
#define KY_VIEWPORT_SWITCH(getter, onSetter, offSetter, field)                                                    \
    KY_VIEWPORT_GETTER(bool, getter, field)                                                                        \
    void KcDbViewport::onSetter()                                                                                  \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getViewportImp()->field = true;                                                                            \
    }                                                                                                              \
    void KcDbViewport::offSetter()                                                                                 \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getViewportImp()->field = false;                                                                           \
    }

// Each line below expands to a full set of accessors. For example, the isOn line defines isOn,
// setOn and setOff over m_on.
KY_VIEWPORT_STATUS_VALUE(double, double, height, setHeight, m_height)
KY_VIEWPORT_STATUS_VALUE(double, double, width, setWidth, m_width)
KY_VIEWPORT_STATUS_VALUE(double, double, viewHeight, setViewHeight, m_viewHeight)
KY_VIEWPORT_STATUS_VALUE(double, double, twistAngle, setTwistAngle, m_twistAngle)
KY_VIEWPORT_STATUS_VALUE(KcGePoint3d, const KcGePoint3d&, centerPoint, setCenterPoint, m_centerPoint)
KY_VIEWPORT_STATUS_VALUE(KcGePoint3d, const KcGePoint3d&, viewTarget, setViewTarget, m_viewTarget)
KY_VIEWPORT_STATUS_VALUE(KcGeVector3d, const KcGeVector3d&, viewDirection, setViewDirection, m_viewDirection)
KY_VIEWPORT_STATUS_VALUE(KcGePoint2d, const KcGePoint2d&, viewCenter, setViewCenter, m_viewCenter)
KY_VIEWPORT_STATUS_VALUE(KcDbObjectId, const KcDbObjectId&, nonRectClipEntityId, setNonRectClipEntityId,
                         m_nonRectClipEntityId)
KY_VIEWPORT_VALUE(double, double, brightness, setBrightness, m_brightness)
KY_VIEWPORT_VALUE(double, double, contrast, setContrast, m_contrast)
KY_VIEWPORT_VALUE(double, double, customScale, setCustomScale, m_customScale)
KY_VIEWPORT_VALUE(double, double, snapAngle, setSnapAngle, m_snapAngle)
KY_VIEWPORT_VALUE(double, double, frontClipDistance, setFrontClipDistance, m_frontClipDistance)
KY_VIEWPORT_VALUE(double, double, backClipDistance, setBackClipDistance, m_backClipDistance)
KY_VIEWPORT_VALUE(double, double, lensLength, setLensLength, m_lensLength)
KY_VIEWPORT_VALUE(KcGePoint2d, const KcGePoint2d&, snapBasePoint, setSnapBasePoint, m_snapBasePoint)
KY_VIEWPORT_VALUE(KcGeVector2d, const KcGeVector2d&, snapIncrement, setSnapIncrement, m_snapIncrement)
KY_VIEWPORT_VALUE(KcGeVector2d, const KcGeVector2d&, gridIncrement, setGridIncrement, m_gridIncrement)
KY_VIEWPORT_VALUE(KcDbAbstractViewTableRecord::RenderMode, KcDbAbstractViewTableRecord::RenderMode, renderMode, setRenderMode, m_renderMode)
KY_VIEWPORT_VALUE(int, int, circleSides, setCircleSides, m_circleSides)
KY_VIEWPORT_SWITCH(isFrontClipOn, setFrontClipOn, setFrontClipOff, m_frontClipOn)
KY_VIEWPORT_SWITCH(isBackClipOn, setBackClipOn, setBackClipOff, m_backClipOn)
KY_VIEWPORT_SWITCH(isFrontClipAtEyeOn, setFrontClipAtEyeOn, setFrontClipAtEyeOff, m_frontClipAtEye)
KY_VIEWPORT_SWITCH(isPerspectiveOn, setPerspectiveOn, setPerspectiveOff, m_perspectiveOn)
KY_VIEWPORT_SWITCH(isUcsFollowModeOn, setUcsFollowModeOn, setUcsFollowModeOff, m_ucsFollowModeOn)
KY_VIEWPORT_SWITCH(isUcsIconVisible, setUcsIconVisible, setUcsIconInvisible, m_ucsIconVisible)
KY_VIEWPORT_SWITCH(isUcsIconAtOrigin, setUcsIconAtOrigin, setUcsIconAtCorner, m_ucsIconAtOrigin)
KY_VIEWPORT_SWITCH(isFastZoomOn, setFastZoomOn, setFastZoomOff, m_fastZoomOn)
KY_VIEWPORT_SWITCH(isSnapOn, setSnapOn, setSnapOff, m_snapOn)
KY_VIEWPORT_SWITCH(isSnapIsometric, setSnapIsometric, setSnapStandard, m_snapIsometric)
KY_VIEWPORT_SWITCH(isGridOn, setGridOn, setGridOff, m_gridOn)
KY_VIEWPORT_SWITCH(hiddenLinesRemoved, removeHiddenLines, showHiddenLines, m_hiddenLinesRemoved)
KY_VIEWPORT_SWITCH(isLocked, setLocked, setUnlocked, m_locked)
KY_VIEWPORT_SWITCH(isOn, setOn, setOff, m_on)
#undef KY_VIEWPORT_VALUE
#undef KY_VIEWPORT_STATUS_VALUE
#undef KY_VIEWPORT_SWITCH
#undef KY_VIEWPORT_GETTER

void KcDbViewport::getUcs(KcGePoint3d& origin, KcGeVector3d& xAxis, KcGeVector3d& yAxis) const
{
    assertReadEnabled();
    origin = getViewportImp()->m_ucsOrigin;
    xAxis = getViewportImp()->m_ucsXAxis;
    yAxis = getViewportImp()->m_ucsYAxis;
}

// The axes are stored as given, with no normalisation and no orthogonality check.
void KcDbViewport::setUcs(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis)
{
    assertWriteEnabled();
    getViewportImp()->m_ucsOrigin = origin;
    getViewportImp()->m_ucsXAxis = xAxis;
    getViewportImp()->m_ucsYAxis = yAxis;
}

const char* KcDbViewport::plotStyleSheet() const
{
    assertReadEnabled();
    return getViewportImp()->m_plotStyleSheet.c_str();
}

void KcDbViewport::setPlotStyleSheet(const char* name)
{
    assertWriteEnabled();
    // A null name is stored as empty text.
    getViewportImp()->m_plotStyleSheet = name ? name : "";
}

KcDbViewport::StandardScaleType KcDbViewport::standardScale() const
{
    assertReadEnabled();
    // The value is kept as a raw number and cast back on each read, so whatever 16-bit value was
    // read from a file comes back unchanged.
    return static_cast<StandardScaleType>(getViewportImp()->m_standardScale);
}

void KcDbViewport::setStandardScale(StandardScaleType scale)
{
    assertWriteEnabled();
    // Stored without checking that the value is a known scale type.
    getViewportImp()->m_standardScale = scale;
}

bool KcDbViewport::isNonRectClipOn() const
{
    assertReadEnabled();
    return getViewportImp()->m_nonRectClipOn;
}

Kcad::ErrorStatus KcDbViewport::setNonRectClipOn()
{
    assertWriteEnabled();
    getViewportImp()->m_nonRectClipOn = true;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbViewport::setNonRectClipOff()
{
    assertWriteEnabled();
    getViewportImp()->m_nonRectClipOn = false;
    return Kcad::eOk;
}

bool KcDbViewport::isValid() const
{
    assertReadEnabled();
    return getViewportImp()->m_valid;
}

void KcDbViewport::setIsValid(bool valid)
{
    assertWriteEnabled();
    getViewportImp()->m_valid = valid;
}

// The cache flag is not read. An invalid viewport gives eInvalidInput, and a placement without a
// view gives eNotApplicable.
Kcad::ErrorStatus KcDbViewport::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    const KcDbViewportImp* imp = getViewportImp();
    if (!imp->m_valid)
        return Kcad::eInvalidInput;
    const KyT::ViewportPlacement placement = imp->placement();
    if (!KyT::ViewportHasView(placement))
        return Kcad::eNotApplicable;
    KcGePoint2d corners[4];
    KyT::ViewportCorners(placement, corners);
    // Corners 0 and 2 serve as the two opposite corners of the box, which lies at z 0.
    return extents.set(KcGePoint3d(corners[0].x, corners[0].y, 0.0), KcGePoint3d(corners[2].x, corners[2].y, 0.0));
}

KcGePoint3d KcDbViewport::LayoutToModelCoord(const KcGePoint3d& point) const
{
    return point;
}

KcGeMatrix3d KcDbViewport::getLayoutToModelCoordMatrix() const
{
    return KcGeMatrix3d::kIdentity;
}

bool KcDbViewport::getEntitys(KcArray<KcDbObjectId>&, bool) const
{
    return false;
}

Kcad::ErrorStatus KcDbViewport::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Writing the viewport fields reports no status, so any base write that succeeds ends in eOk.
    getViewportImp()->writeViewportFields(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbViewport::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // A failed base read returns before any viewport field is touched.
    return getViewportImp()->readViewportFields(filer);
}

// The order here must match readViewportFields field for field; any change to one needs the same
// change in the other.
void KcDbViewportImp::writeViewportFields(KcDbDwgFiler* filer) const
{
    filer->writeDouble(m_height);
    filer->writeDouble(m_width);
    filer->writePoint3d(m_centerPoint);
    filer->writePoint3d(m_viewTarget);
    filer->writeVector3d(m_viewDirection);
    filer->writeDouble(m_viewHeight);
    filer->writePoint2d(m_viewCenter);
    filer->writeDouble(m_twistAngle);
    filer->writeBoolean(m_nonRectClipOn);
    // The clip entity is filed as a soft ownership reference, not a plain id.
    filer->writeSoftOwnershipId(KcDbSoftOwnershipId(m_nonRectClipEntityId));
    filer->writePoint3d(m_ucsOrigin);
    filer->writeVector3d(m_ucsXAxis);
    filer->writeVector3d(m_ucsYAxis);
    filer->writePoint2d(m_snapBasePoint);
    filer->writeVector2d(m_snapIncrement);
    filer->writeVector2d(m_gridIncrement);
    filer->writeDouble(m_lensLength);
    filer->writeBoolean(m_frontClipOn);
    filer->writeBoolean(m_backClipOn);
    filer->writeBoolean(m_frontClipAtEye);
    filer->writeDouble(m_frontClipDistance);
    filer->writeDouble(m_backClipDistance);
    filer->writeBoolean(m_perspectiveOn);
    filer->writeBoolean(m_ucsFollowModeOn);
    filer->writeBoolean(m_ucsIconVisible);
    filer->writeBoolean(m_ucsIconAtOrigin);
    filer->writeBoolean(m_fastZoomOn);
    filer->writeInt(m_circleSides);
    filer->writeBoolean(m_snapOn);
    filer->writeBoolean(m_snapIsometric);
    filer->writeDouble(m_snapAngle);
    filer->writeBoolean(m_gridOn);
    filer->writeBoolean(m_hiddenLinesRemoved);
    filer->writeBoolean(m_locked);
    filer->writeBoolean(m_on);
    filer->writeString(m_plotStyleSheet);
    filer->writeUInt16(static_cast<uint16_t>(m_renderMode));
    filer->writeDouble(m_brightness);
    filer->writeDouble(m_contrast);
    filer->writeBoolean(m_valid);
    // Older entity file versions end at m_valid. For example, a version 1 record carries neither
    // scale.
    if (filer->getEntityFileVersion() >= kFirstVersionWithViewportScales) {
        filer->writeDouble(m_customScale);
        filer->writeUInt16(static_cast<uint16_t>(m_standardScale));
    }
}

Kcad::ErrorStatus KcDbViewportImp::readViewportFields(KcDbDwgFiler* filer)
{
    // The reader collects the status that is returned at the end.
    KyBoundedFieldReader read(filer);
    read.fullReal(m_height);
    read.fullReal(m_width);
    read.point(m_centerPoint);
    read.point(m_viewTarget);
    read.vector(m_viewDirection);
    read.fullReal(m_viewHeight);
    read.point(m_viewCenter);
    read.fullReal(m_twistAngle);
    read.boolean(m_nonRectClipOn);
    // The clip id is read from the filer directly, not through the reader, so it is guarded by
    // hand: it is read only if all reads so far succeeded, its status goes into the reader through
    // fail, and m_nonRectClipEntityId changes only if the read succeeded.
    if (read.ok()) {
        KcDbSoftOwnershipId clip;
        read.fail(filer->readSoftOwnershipId(&clip));
        if (read.ok())
            m_nonRectClipEntityId = clip;
    }
    read.point(m_ucsOrigin);
    read.vector(m_ucsXAxis);
    read.vector(m_ucsYAxis);
    read.point(m_snapBasePoint);
    read.vector(m_snapIncrement);
    read.vector(m_gridIncrement);
    read.fullReal(m_lensLength);
    read.boolean(m_frontClipOn);
    read.boolean(m_backClipOn);
    read.boolean(m_frontClipAtEye);
    read.fullReal(m_frontClipDistance);
    read.fullReal(m_backClipDistance);
    read.boolean(m_perspectiveOn);
    read.boolean(m_ucsFollowModeOn);
    read.boolean(m_ucsIconVisible);
    read.boolean(m_ucsIconAtOrigin);
    read.boolean(m_fastZoomOn);
    read.integer(m_circleSides);
    read.boolean(m_snapOn);
    read.boolean(m_snapIsometric);
    read.fullReal(m_snapAngle);
    read.boolean(m_gridOn);
    read.boolean(m_hiddenLinesRemoved);
    read.boolean(m_locked);
    read.boolean(m_on);
    read.text(m_plotStyleSheet);
    read.enum16(m_renderMode);
    read.fullReal(m_brightness);
    read.fullReal(m_contrast);
    read.boolean(m_valid);
    // Matches the version gate in writeViewportFields. A record from an older version leaves both
    // scale fields with the values they already hold.
    if (filer->getEntityFileVersion() >= kFirstVersionWithViewportScales) {
        read.fullReal(m_customScale);
        read.enum16(m_standardScale);
    }
    return read.status();
}
