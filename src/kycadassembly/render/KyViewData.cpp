// The coordinate spaces of one view (KyViewData, declared in
// arxinc/KyViewData.h, which names the spaces D, L, S and V): the point and
// length conversions, the matrices taken from the camera (syncFromeCamera),
// the view operations (ZoomW, ZoomScale, ZoomOffset, setViewSize and the
// re-basing ReCalcData*), the visible bounds, the precision tests that tell
// the caller to re-base, and the snapshot other threads read.
// Invariants: DToL, LToD and DToS scale uniformly and translate, nothing
// else; the Fast conversions depend on it. A view operation that moves the
// logic mapping reports it through `regen` (or its answer), since every unit
// of the store holds logic coordinates made with the old one; re-basing the
// small coordinates carries the camera over so the picture stays in place.
// Positions, offsets and sizes that are not finite change nothing, and every
// operation that changes the view ends with refreshSnapshot. Only the OpenGL
// thread calls the operations; no GL call is made here.
#include "KyViewData.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <mutex>
#include <string>

#include "Ky3d.h"
#include "KcGeVector3d.h"
#include "KernelData.h"
#include "KyNumeric.h"
#include "KyCamera.h"
#include "KyDebugText.h"
#include "KyDisplay.h"
#include "KyStringA.h"
#include "KyViewBase.h"
#include "render/KyViewMatrixMath.h"

const uint32_t KyViewData::c_uiLlong = 0x40000000u;
const uint32_t KyViewData::c_uiLxy1 = 0u;
const uint32_t KyViewData::c_uiLxy2 = 0x40000000u;
// The fewest logic units a pixel may span; TestMaxScaleOfTheScopeRange reports a view below it.
const double KyViewData::c_dMinLLenForOnView = 4.0;

using KyViewMatrixMath::product;

namespace
{
// The side of the logic grid and its middle.
constexpr double kLogicSide = 1073741824.0;
// Half of kLogicSide; logicMapping puts the mapped centre here.
constexpr double kLogicMiddle = 536870912.0;
// A new view's logic grid covers this many document units around the origin.
constexpr double kInitialDocRange = 250000.0;
// A new view's small coordinates cover ten windows in each direction.
constexpr double kInitialWindows = 10.0;
// The share of the logic grid a window takes when it had to be moved into it,
// and that a re-based view takes unless told otherwise.
constexpr double kZoomWindowShare = 16.0;
// fitLogicTo uses this share when its k is not a positive finite number. For a window 1000
// document units across, the scale is 1073741824 / (1000 * 32) = 33554.432 logic units per
// document unit.
constexpr double kDefaultReCalcShare = 32.0;
// Depth of the draw order: the camera's clip planes.
constexpr double kDrawOrderDepth = 10240.0;
// IsCorrectDisplayOrder accepts depth bounds this close to -kDrawOrderDepth and +kDrawOrderDepth.
constexpr double kDisplayOrderTolerance = 0.01;
// Pixel lengths are measured over this many pixels.
constexpr double kMeasureLength = 1000.0;
// recalculatePointSize makes a point this many pixels wide, expressed in document units.
constexpr double kPointSizePixels = 10.0;
// Ranges of the small coordinates: below kLeastRange a range counts as that;
// ranges from kSmallRange to kLargeRange keep scale 1; others are scaled by
// powers of ten towards kRescaledRange.
constexpr double kLeastRange = 1e-14;
constexpr double kSmallRange = 0.1;
constexpr double kLargeRange = 1e16;
constexpr double kRescaledRange = 10000.0;
// A point one step beside the view centre must be placed to this share of the
// step.
constexpr double kPrecisionShare = 0.1;

// Scales by `scale` about `center`'s place and moves that place to the middle
// of the logic grid.
KcGeMatrix3d logicMapping(double scale, const KcGePoint3d& center)
{
    // The rightmost matrix acts first: translate by -center, scale, then move to the grid middle.
    // With the constructor's scale kLogicSide / 250000 (about 4294.97) and the origin as centre,
    // document x = 125000 maps to 536870912 + 536870912 = kLogicSide, the right edge of the grid.
    return product(KcGeMatrix3d::translation(KcGeVector3d(kLogicMiddle, kLogicMiddle, 0.0)),
                   KcGeMatrix3d::scaling(scale, scale, 1.0),
                   KcGeMatrix3d::translation(KcGeVector3d(-center.x, -center.y, 0.0)));
}

// The same, kept within +-(2^31 - 1) so that it can be negated.
int pixelOffset(double value)
{
    // The low end is raised to -INT32_MAX, so ZoomScale's -dx and -dy stay representable as int.
    return std::max(KyT::TruncatedInt32(value), -std::numeric_limits<int32_t>::max());
}

bool inLogicGrid(const KcGePoint3d& point)
{
    // Inclusive at both edges: a point lying exactly on 0 or on kLogicSide counts as inside.
    return point.x >= 0.0 && point.x <= kLogicSide && point.y >= 0.0 && point.y <= kLogicSide;
}

bool finitePoint(const KcGePoint3d& point)
{
    // Only x and y are tested; z is ignored.
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Orders the corners so that the first is the minimum in x and in y.
void sortCorners(KcGePoint3d& low, KcGePoint3d& high)
{
    // x and y are swapped independently, so the results are the low and high corners of the box,
    // not necessarily the two points passed in.
    if (low.x > high.x)
        std::swap(low.x, high.x);
    if (low.y > high.y)
        std::swap(low.y, high.y);
}

// The x-y bounding box of the points, z 0.
void boundingRect(const KcGePoint3d* points, int count, KcGePoint3d& low, KcGePoint3d& high)
{
    // count must be at least 1, because points[0] seeds both corners.
    low.set(points[0].x, points[0].y, 0.0);
    high = low;
    for (int i = 1; i < count; ++i) {
        low.set(std::min(low.x, points[i].x), std::min(low.y, points[i].y), 0.0);
        high.set(std::max(high.x, points[i].x), std::max(high.y, points[i].y), 0.0);
    }
}

// Moves the camera from one frame of small coordinates to another (`oldToNew`
// scales x and y alike and moves them, z stays), so that it shows the same
// place. The window is then fitted in the new frame: fitting it through the old
// eye frame would subtract the old target, whose size can dwarf the window when
// the old frame was finer, and lose the window's place and size with it.
void carryCamera(KyCamera& camera, const KcGeMatrix3d& oldToNew)
{
    // Reading entry[0][0] as the scale holds only because oldToNew scales x and y alike. For
    // example, a move from a frame with scale 1 to one with scale 10 turns a field 5 wide into one
    // 50 wide.
    const double scale = oldToNew.entry[0][0];
    camera.setTarge(oldToNew * camera.getTarge());
    camera.setPosition(oldToNew * camera.getPosition());
    camera.setField(camera.getFieldWidth() * scale, camera.getFieldHeight() * scale);
    camera.calcEyeMatrix();
}

// A double matrix in the single-precision column-major form of the renderer.
ky_cocos2d::Mat4 toMat4(const KcGeMatrix3d& matrix)
{
    // entry is indexed [row][column]; element (r, c) goes to index c*4 + r, so a translation's
    // entry[0][3] lands at index 12.
    double columns[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            columns[c * 4 + r] = matrix.entry[r][c];
    ky_cocos2d::Mat4 result;
    result.set(columns);
    return result;
}

// Formats in the C locale and writes the text to the debugger output.
void bugFormatted(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void bugFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = KyFormatV(format, args);
    va_end(args);
    KyT::Bug(text.c_str());
}
} // namespace

// The copy that other threads read, and the mutex that guards it.
struct KyViewData::SnapshotSlot
{
    // Guards view; refreshSnapshot writes it and copySnapshot reads it, each under this lock.
    std::mutex mutex;
    std::unique_ptr<KyViewData> view;
};

// color is unpacked with its low byte as red, the next byte as green and the third as blue, and
// alpha is always 255. For example, 0x00FF8000 gives r 0, g 128, b 255.
KyViewData::KyViewData(void* displayHandle, double width, double height, uint32_t color)
    : m_pDisplayHandle(displayHandle), m_viewWidth(width), m_viewHeight(height),
      m_viewColor(uint8_t(color & 0xFFu), uint8_t((color >> 8) & 0xFFu), uint8_t((color >> 16) & 0xFFu), 255),
      m_camera(new KyCamera()), m_snapshot(new SnapshotSlot())
{
    if (KyViewBase* view = getViewBase())
        m_document = view->GetDoc();
    // Initial logic mapping: 250000 document units span the whole grid, centred on the document
    // origin.
    SetDToL(logicMapping(kLogicSide / kInitialDocRange, KcGePoint3d::kOrigin));
    // The first small-coordinate frame covers ten window widths and heights on each side of the
    // origin.
    const KcGePoint3d low(-kInitialWindows * width, -kInitialWindows * height, 0.0);
    const KcGePoint3d high(kInitialWindows * width, kInitialWindows * height, 0.0);
    reCalcDocToSmall(low, high);
    createProjectionView();

    // The camera target is the middle of that range in small coordinates.
    const KcGePoint3d smallLow = DToS(low);
    const KcGePoint3d smallHigh = DToS(high);
    const KcGePoint3d target((smallLow.x + smallHigh.x) / 2.0, (smallLow.y + smallHigh.y) / 2.0,
                             (smallLow.z + smallHigh.z) / 2.0);
    // An orthographic camera with clip planes at +-kDrawOrderDepth, a field covering the whole
    // initial range, and the eye one unit above the target along z with y up.
    m_camera->setPerspective(false);
    m_camera->setClipPlaneDist(kDrawOrderDepth, -kDrawOrderDepth);
    m_camera->setField(std::fabs(smallHigh.x - smallLow.x), std::fabs(smallHigh.y - smallLow.y));
    m_camera->setViewSize(width, height);
    m_camera->setTarge(target);
    m_camera->setPosition(target + KcGeVector3d::kZAxis);
    m_camera->setUpVector(KcGeVector3d::kYAxis);
    m_camera->calc();
    // Rolled by m_viewAng before its matrices are computed.
    m_camera->roll(m_viewAng);
    m_camera->calcMatrix();
    // Order matters here: recalculateScale reads the VToS matrix that syncFromeCamera produces,
    // and recalculatePointSize reads m_docPerPixel from recalculateScale.
    syncFromeCamera();
    recalculateScale();
    recalculatePointSize();
    refreshSnapshot();
}

// Gets its own camera and snapshot slot before copying, so the copy shares neither with other;
// refreshSnapshot then makes the copy's first snapshot.
KyViewData::KyViewData(const KyViewData& other) : m_camera(new KyCamera()), m_snapshot(new SnapshotSlot())
{
    copyFieldsFrom(other);
    refreshSnapshot();
}

// No snapshot slot is made, so refreshSnapshot returns at once on this object; the snapshot itself
// is built this way, which keeps snapshots from nesting.
KyViewData::KyViewData(const KyViewData& source, Bare) : m_camera(new KyCamera())
{
    copyFieldsFrom(source);
}

// This object keeps its own snapshot slot and refreshes it from the newly copied fields; other's
// slot is not taken over.
KyViewData& KyViewData::operator=(const KyViewData& other)
{
    if (this == &other)
        return *this;
    copyFieldsFrom(other);
    refreshSnapshot();
    return *this;
}

KyViewData::~KyViewData() = default;

// Copies the camera by value into this object's own camera. m_snapshot is not touched.
void KyViewData::copyFieldsFrom(const KyViewData& source)
{
    m_pDisplayHandle = source.m_pDisplayHandle;
    m_matDToL = source.m_matDToL;
    m_matLToD = source.m_matLToD;
    m_matDToS = source.m_matDToS;
    m_matSToD = source.m_matSToD;
    m_isSmallScaled = source.m_isSmallScaled;
    m_smallScale = source.m_smallScale;
    m_matCameraProjection = source.m_matCameraProjection;
    m_matCameraInverseProjection = source.m_matCameraInverseProjection;
    m_matModelView = source.m_matModelView;
    m_matEyeToSmall = source.m_matEyeToSmall;
    m_matNormalizedToSmall = source.m_matNormalizedToSmall;
    m_matSmallToNormalized = source.m_matSmallToNormalized;
    m_matSToV = source.m_matSToV;
    m_matVToS = source.m_matVToS;
    m_smallPerPixel = source.m_smallPerPixel;
    m_docPerPixel = source.m_docPerPixel;
    m_logicPerDoc = source.m_logicPerDoc;
    m_matSmallToLogic = source.m_matSmallToLogic;
    m_matLogicToSmall = source.m_matLogicToSmall;
    m_pointSize = source.m_pointSize;
    m_minLinetypeLen = source.m_minLinetypeLen;
    m_onePixelLen = source.m_onePixelLen;
    m_viewWidth = source.m_viewWidth;
    m_viewHeight = source.m_viewHeight;
    m_viewColor = source.m_viewColor;
    m_bakMin = source.m_bakMin;
    m_bakMax = source.m_bakMax;
    m_viewAng = source.m_viewAng;
    m_showWidth = source.m_showWidth;
    m_matProjectionView = source.m_matProjectionView;
    m_paperSpace = source.m_paperSpace;
    m_document = source.m_document;
    *m_camera = *source.m_camera;
}

// Copies the conversion matrices, camera, sizes and colour, then recomputes the scales, point size
// and screen projection in other from them. other's display handle, document, backup bounds, view
// angle, small-scale fields, paper-space and show-width settings stay as they were;
// refreshSnapshot copies several of those separately.
void KyViewData::copyTo(KyViewData* other) const
{
    if (!other || other == this)
        return;
    other->m_matDToL = m_matDToL;
    other->m_matLToD = m_matLToD;
    other->m_matCameraProjection = m_matCameraProjection;
    other->m_matCameraInverseProjection = m_matCameraInverseProjection;
    other->m_matModelView = m_matModelView;
    other->m_matEyeToSmall = m_matEyeToSmall;
    other->m_matNormalizedToSmall = m_matNormalizedToSmall;
    other->m_matSmallToNormalized = m_matSmallToNormalized;
    other->m_matSToV = m_matSToV;
    other->m_matVToS = m_matVToS;
    *other->m_camera = *m_camera;
    other->m_matDToS = m_matDToS;
    other->m_matSToD = m_matSToD;
    other->m_pointSize = m_pointSize;
    other->m_minLinetypeLen = m_minLinetypeLen;
    other->m_onePixelLen = m_onePixelLen;
    other->m_viewWidth = m_viewWidth;
    other->m_viewHeight = m_viewHeight;
    other->m_viewColor = m_viewColor;
    other->recalculateScale();
    other->recalculatePointSize();
    other->createProjectionView();
    other->refreshSnapshot();
}

// The first call builds the snapshot as a bare copy of every field. Later calls update it in place
// through copyTo plus five more fields. The lock is held throughout, so a reader never sees a
// half-updated snapshot.
void KyViewData::refreshSnapshot()
{
    if (!m_snapshot)
        return;
    std::lock_guard<std::mutex> lock(m_snapshot->mutex);
    KyViewData* snapshot = m_snapshot->view.get();
    if (!snapshot) {
        m_snapshot->view.reset(new KyViewData(*this, Bare::kNoSnapshot));
        return;
    }
    // The snapshot keeps no snapshot of its own: copyTo refreshes nothing more.
    copyTo(snapshot);
    snapshot->m_isSmallScaled = m_isSmallScaled;
    snapshot->m_smallScale = m_smallScale;
    snapshot->m_viewAng = m_viewAng;
    snapshot->m_paperSpace = m_paperSpace;
    snapshot->m_showWidth = m_showWidth;
}

// A bare object, which has no slot, hands out a copy of itself. When the slot exists but holds no
// snapshot yet, out is left unchanged.
void KyViewData::copySnapshot(KyViewData& out) const
{
    std::unique_ptr<KyViewData> copy;
    if (!m_snapshot) {
        copy.reset(new KyViewData(*this, Bare::kNoSnapshot));
    } else {
        std::lock_guard<std::mutex> lock(m_snapshot->mutex);
        if (m_snapshot->view)
            copy.reset(new KyViewData(*m_snapshot->view, Bare::kNoSnapshot));
    }
    // Outside the lock: the assignment takes out's own mutex.
    if (copy)
        out = *copy;
}

KyViewBase* KyViewData::getViewBase() const
{
    return KyDisplay::TraitsView(m_pDisplayHandle);
}

// ---- point conversions ----

KcGePoint2d KyViewData::DToL(double x, double y) const
{
    return DToL(KcGePoint2d(x, y));
}

KcGePoint2d KyViewData::DToL(const KcGePoint2d& point) const
{
    const KcGePoint3d logic = DToL(KcGePoint3d(point.x, point.y, 0.0));
    return KcGePoint2d(logic.x, logic.y);
}

KcGePoint3d KyViewData::DToL(const KcGePoint3d& point) const
{
    // Uses the full matrix multiply; the _Fast variants below give the same x and y from the
    // diagonal and translation only.
    return m_matDToL * point;
}

void KyViewData::DToLRef(KcGePoint2d& point) const
{
    point = DToL(point);
}

void KyViewData::DToLRef(KcGePoint3d& point) const
{
    point.transformBy(m_matDToL);
}

// With the initial mapping, x = 125000 becomes 4294.967296 * 125000 + 536870912 = 1073741824.
void KyViewData::DToLDouble_Fast(double& x, double& y) const
{
    x = m_matDToL.entry[0][0] * x + m_matDToL.entry[0][3];
    y = m_matDToL.entry[1][1] * y + m_matDToL.entry[1][3];
}

KcGePoint2d KyViewData::LToD(const KcGePoint2d& point) const
{
    const KcGePoint3d doc = LToD(KcGePoint3d(point.x, point.y, 0.0));
    return KcGePoint2d(doc.x, doc.y);
}

KcGePoint3d KyViewData::LToD(const KcGePoint3d& point) const
{
    return m_matLToD * point;
}

void KyViewData::LToDDouble_Fast(double& x, double& y) const
{
    x = m_matLToD.entry[0][0] * x + m_matLToD.entry[0][3];
    y = m_matLToD.entry[1][1] * y + m_matLToD.entry[1][3];
}

KcGePoint3d KyViewData::DToS(const KcGePoint3d& point) const
{
    return m_matDToS * point;
}

KcGePoint3d KyViewData::SToD(const KcGePoint3d& point) const
{
    return m_matSToD * point;
}

void KyViewData::FastDocToSmallCoordinates(double& x, double& y) const
{
    x = m_matDToS.entry[0][0] * x + m_matDToS.entry[0][3];
    y = m_matDToS.entry[1][1] * y + m_matDToS.entry[1][3];
}

// The arithmetic is done in double, and only the results are narrowed back to float.
void KyViewData::FastDocToSmallCoordinates(float& x, float& y) const
{
    double xx = x;
    double yy = y;
    FastDocToSmallCoordinates(xx, yy);
    x = float(xx);
    y = float(yy);
}

// Logic to document, then document to small coordinates, both through the diagonal-only shortcut.
void KyViewData::FastLToSmallCoordinates(double& x, double& y) const
{
    LToDDouble_Fast(x, y);
    FastDocToSmallCoordinates(x, y);
}

void KyViewData::FastLToSmallCoordinates(float& x, float& y) const
{
    double xx = x;
    double yy = y;
    FastLToSmallCoordinates(xx, yy);
    x = float(xx);
    y = float(yy);
}

KcGePoint2d KyViewData::logicToSmallCoordinates(const KcGePoint2d& point) const
{
    const KcGePoint3d small = DToS(LToD(KcGePoint3d(point.x, point.y, 0.0)));
    return KcGePoint2d(small.x, small.y);
}

KcGePoint3d KyViewData::SToV(const KcGePoint3d& point) const
{
    return m_matSToV * point;
}

KcGePoint3d KyViewData::VToS(const KcGePoint3d& point) const
{
    return m_matVToS * point;
}

KcGePoint2d KyViewData::DToV(const KcGePoint2d& point) const
{
    const KcGePoint3d view = DToV(KcGePoint3d(point.x, point.y, 0.0));
    return KcGePoint2d(view.x, view.y);
}

KcGePoint3d KyViewData::DToV(const KcGePoint3d& point) const
{
    // Passes through small coordinates, because the screen matrix is built on the camera's frame.
    return SToV(DToS(point));
}

KcGePoint2d KyViewData::VToD(const KcGePoint2d& point) const
{
    const KcGePoint3d doc = VToD(KcGePoint3d(point.x, point.y, 0.0));
    return KcGePoint2d(doc.x, doc.y);
}

KcGePoint3d KyViewData::VToD(const KcGePoint3d& point) const
{
    return SToD(VToS(point));
}

KcGePoint3d KyViewData::VToL(const KcGePoint3d& point) const
{
    return DToL(VToD(point));
}

double KyViewData::DxToLxDouble(double x) const
{
    return DToL(KcGePoint3d(x, 0.0, 0.0)).x;
}

double KyViewData::DyToLyDouble(double y) const
{
    return DToL(KcGePoint3d(0.0, y, 0.0)).y;
}

// The truncation follows KyT::TruncatedInt32; the Double variant keeps the fraction.
int32_t KyViewData::DxToLx(double x) const
{
    return KyT::TruncatedInt32(DxToLxDouble(x));
}

int32_t KyViewData::DyToLy(double y) const
{
    return KyT::TruncatedInt32(DyToLyDouble(y));
}

double KyViewData::LxToDxDouble(double x) const
{
    return LToD(KcGePoint3d(x, 0.0, 0.0)).x;
}

double KyViewData::LyToDyDouble(double y) const
{
    return LToD(KcGePoint3d(0.0, y, 0.0)).y;
}

int KyViewData::calcStokeLineSize(double weight) const
{
    if (weight > 0.0)
        return KyT::TruncatedInt32(weight * m_logicPerDoc);
    if (weight < -1.5)
        return -2;
    return 0;
}

// ---- matrices ----

const KcGeMatrix3d& KyViewData::getProjectionMat() const
{
    return m_camera->getClipProjectionMatrix();
}

void KyViewData::setCameraMat(ky_cocos2d::Mat4*, ky_cocos2d::Mat4*) {}

// Every change of DToL comes through here, so LToD always stays its inverse.
void KyViewData::SetDToL(const KcGeMatrix3d& dToL)
{
    m_matDToL = dToL;
    m_matLToD = dToL.inverse();
}

void KyViewData::createProjectionView()
{
    // Screen-space orthographic projection in pixels, with the origin at the bottom left and depth
    // +-kDrawOrderDepth.
    ky_cocos2d::Mat4::createOrthographicOffCenter(0.0f, float(m_viewWidth), 0.0f, float(m_viewHeight),
                                                  float(-kDrawOrderDepth), float(kDrawOrderDepth),
                                                  &m_matProjectionView);
}

void KyViewData::syncFromeCamera()
{
    // The camera's world is the small-coordinate frame. The chain runs from normalized coordinates
    // through the inverse projection to eye, then from eye to small; SToV adds the camera's screen
    // matrix to the inverse of that chain. VToS is recomputed as SToV's inverse each time.
    m_matCameraProjection = m_camera->getProjectionMatrix();
    m_matCameraInverseProjection = m_camera->getInverseProjectionMatrix();
    m_matModelView = m_camera->getWorldToEyeMatrix();
    m_matEyeToSmall = m_camera->getEyeToWorldMatrix();
    m_matNormalizedToSmall = product(m_matEyeToSmall, m_matCameraInverseProjection);
    m_matSmallToNormalized = KyViewMatrixMath::inverse(m_matNormalizedToSmall);
    m_matSToV = product(m_camera->getScreenMatrix(), m_matSmallToNormalized);
    m_matVToS = KyViewMatrixMath::inverse(m_matSToV);
}

void KyViewData::recalculateScale()
{
    // Lengths are measured over 1000 pixels along the screen's x axis. If those pixels span 50
    // small units, m_smallPerPixel is 0.05; the same two points taken to document units give
    // m_docPerPixel.
    const KcGePoint3d start = VToS(KcGePoint3d::kOrigin);
    const KcGePoint3d end = VToS(KcGePoint3d(kMeasureLength, 0.0, 0.0));
    m_smallPerPixel = start.distanceTo(end) / kMeasureLength;
    m_docPerPixel = SToD(start).distanceTo(SToD(end)) / kMeasureLength;
    m_logicPerDoc = DToL(KcGePoint3d::kOrigin).distanceTo(DToL(KcGePoint3d(kMeasureLength, 0.0, 0.0))) / kMeasureLength;
    KcGeVector3d normal;
    double elevation = 0.0;
    // The small-to-logic matrix reduced by convertToLocal; the normal and elevation it reports are
    // not used.
    m_matSmallToLogic = product(m_matDToL, m_matSToD).convertToLocal(normal, elevation);
    m_matLogicToSmall = m_matSmallToLogic.inverse();
}

void KyViewData::recalculatePointSize()
{
    // m_minLinetypeLen and m_onePixelLen both equal one pixel in document units.
    m_pointSize = kPointSizePixels * m_docPerPixel;
    m_minLinetypeLen = m_docPerPixel;
    m_onePixelLen = m_docPerPixel;
}

// ---- view operations ----

bool KyViewData::ReCalcDocToSmallCoordinates(const KcGePoint3d& corner1, const KcGePoint3d& corner2)
{
    reCalcDocToSmall(corner1, corner2);
    refreshSnapshot();
    return true;
}

void KyViewData::reCalcDocToSmall(const KcGePoint3d& corner1, const KcGePoint3d& corner2)
{
    // In 3D the small frame is the document frame itself; m_isSmallScaled and m_smallScale are
    // left unchanged.
    if (Ky3d::_ky_is3D) {
        m_matDToS.setToIdentity();
        m_matSToD.setToIdentity();
        return;
    }
    // corner1 becomes the small origin, and the larger side of the box is the range. A zero or
    // negative range counts as kLeastRange.
    m_matDToS = KcGeMatrix3d::translation(KcGeVector3d(-corner1.x, -corner1.y, 0.0));
    const double range = std::max(corner2.x - corner1.x, corner2.y - corner1.y);
    double c = std::max(range, kLeastRange);
    double scale = 1.0;
    // An infinite range would be divided for ever; it keeps the scale.
    if (std::isfinite(c)) {
        // Example: a range of 0.003 is multiplied by ten seven times, through 0.03, 0.3, 3, 30,
        // 300 and 3000 to 30000, giving a scale of 1e7. A range of 3e17 is divided fourteen times
        // to about 3000, giving a scale of 1e-14.
        if (c < kSmallRange) {
            while (c < kRescaledRange) {
                c *= 10.0;
                scale *= 10.0;
            }
            m_isSmallScaled = true;
        } else if (c > kLargeRange) {
            while (c > kRescaledRange) {
                c /= 10.0;
                scale /= 10.0;
            }
            m_isSmallScaled = true;
        }
    }
    if (m_isSmallScaled) {
        m_matDToS = product(KcGeMatrix3d::scaling(scale, scale, 1.0), m_matDToS);
        m_smallScale = scale;
    }
    m_matSToD = m_matDToS.inverse();
}

// False, leaving DToL as it is, when both corners already lie in the logic grid or the centre is
// not finite. Otherwise the window is centred in the grid with its larger side taking a sixteenth
// of it: a window 1000 units wide gets scale 1073741824 / 16000 = 67108.864.
bool KyViewData::CalcZoomW(KcGePoint3d corner1, KcGePoint3d corner2)
{
    sortCorners(corner1, corner2);
    const KcGePoint3d logic1 = DToL(KcGePoint3d(corner1.x, corner1.y, 0.0));
    const KcGePoint3d logic2 = DToL(KcGePoint3d(corner2.x, corner2.y, 0.0));
    if (inLogicGrid(logic1) && inLogicGrid(logic2))
        return false;
    const KcGePoint3d center((corner1.x + corner2.x) / 2.0, (corner1.y + corner2.y) / 2.0, 0.0);
    if (!finitePoint(center))
        return false;
    double scale = kLogicSide / (kZoomWindowShare * std::max(corner2.x - corner1.x, corner2.y - corner1.y));
    // A window without size keeps the present scale (DToL never rotates) and
    // is only centred.
    if (!(std::isfinite(scale) && scale > 0.0))
        scale = m_matDToL.entry[0][0];
    SetDToL(logicMapping(scale, center));
    return true;
}

// CalcZoomW changes only DToL, so the small corners are the same before and after it. The camera
// is then fitted to the window. The snapshot is not refreshed here; the public callers refresh it.
bool KyViewData::ZoomWHelp(KcGePoint3d corner1, KcGePoint3d corner2)
{
    sortCorners(corner1, corner2);
    const bool moved = CalcZoomW(corner1, corner2);
    const KcGePoint3d small1 = DToS(corner1);
    const KcGePoint3d small2 = DToS(corner2);
    m_camera->zoomWindow(KcGePoint2d(small1.x, small1.y), KcGePoint2d(small2.x, small2.y));
    m_camera->calcEyeMatrix();
    m_camera->calcProjectionMatrix();
    syncFromeCamera();
    recalculateScale();
    recalculatePointSize();
    return moved;
}

// Returns false only for corners that are not finite; otherwise true. regen is only ever set to
// true, never cleared.
bool KyViewData::ZoomW(KcGePoint3d corner1, KcGePoint3d corner2, bool& regen)
{
    if (!finitePoint(corner1) || !finitePoint(corner2))
        return false;
    if (ZoomWHelp(corner1, corner2))
        regen = true;
    refreshSnapshot();
    return true;
}

bool KyViewData::ZoomScale(double x, double y, double factor)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Move the pixel to the eye, zoom, and move it back by as many pixels.
    const KcGePoint3d eye = SToV(m_camera->getPosition());
    const int dx = pixelOffset(x - std::floor(eye.x + 0.5));
    const int dy = pixelOffset(y - std::floor(eye.y + 0.5));
    // The dolly amounts are whole pixels from the rounded eye pixel. The zoom factor itself is not
    // checked, and the logic mapping is never touched, so there is no regen output.
    m_camera->dolly_view(-dx, -dy);
    m_camera->zoom(factor);
    m_camera->calcEyeMatrix();
    m_camera->calcProjectionMatrix();
    m_camera->dolly_view(dx, dy);
    m_camera->calcEyeMatrix();
    m_camera->calcProjectionMatrix();
    syncFromeCamera();
    recalculateScale();
    recalculatePointSize();
    refreshSnapshot();
    return true;
}

bool KyViewData::ZoomOffset(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    // The pixel offset is taken to small coordinates and then to eye coordinates, and the camera
    // is dollied by it there.
    KcGeVector3d offset(dx, dy, 0.0);
    offset.transformBy(m_matVToS);
    offset.transformBy(m_matModelView);
    m_camera->dolly(offset);
    m_camera->calcEyeMatrix();
    syncFromeCamera();
    recalculateScale();
    recalculatePointSize();
    refreshSnapshot();
    return true;
}

void KyViewData::setViewSize(double width, double height, bool& regen)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    m_viewWidth = width;
    m_viewHeight = height;
    // Only decides whether the logic mapping must move: the camera keeps its
    // target and field.
    const KcGePoint3d center = VToD(KcGePoint3d(width / 2.0, height / 2.0, 0.0));
    // The half-sizes use the pixel length from before the resize, so CalcZoomW tests the new
    // window's extent around the centre pixel mapped through the old matrices.
    const KcGeVector3d half(m_docPerPixel * width / 2.0, m_docPerPixel * height / 2.0, 0.0);
    if (CalcZoomW(center - half, center + half))
        regen = true;
    m_camera->setViewSize(width, height);
    m_camera->calcMatrix();
    syncFromeCamera();
    recalculateScale();
    recalculatePointSize();
    createProjectionView();
    refreshSnapshot();
}

void KyViewData::fitLogicTo(const KcGePoint3d& low, const KcGePoint3d& high, double k)
{
    // Example: a window from (0,0) to (1000,500) with k 0 uses share 32 and centre (500,250). A
    // window of zero size gives an infinite scale and leaves DToL unchanged.
    const double share = (k > 0.0 && std::isfinite(k)) ? k : kDefaultReCalcShare;
    const double scale = kLogicSide / (std::max(high.x - low.x, high.y - low.y) * share);
    const KcGePoint3d center((low.x + high.x) / 2.0, (low.y + high.y) / 2.0, 0.0);
    if (!(std::isfinite(scale) && scale > 0.0) || !finitePoint(center))
        return;
    SetDToL(logicMapping(scale, center));
}

KcGePoint3d KyViewData::normalizedToDoc(const KcGePoint3d& point) const
{
    // The inverse projection is applied with the homogeneous divide; eye to small and small to
    // document are affine.
    KcGePoint3d result = KyViewMatrixMath::transformHomogeneous(m_matCameraInverseProjection, point);
    result.transformBy(m_matEyeToSmall);
    return result.transformBy(m_matSToD);
}

void KyViewData::visibleDocRect(KcGePoint3d& low, KcGePoint3d& high, bool logic) const
{
    // The four corners of the normalized view at depth 1. With logic set, they are taken to logic
    // units before the box is built.
    KcGePoint3d corners[4] = {normalizedToDoc(KcGePoint3d(0.0, 0.0, 1.0)),
                              normalizedToDoc(KcGePoint3d(0.0, 1.0, 1.0)),
                              normalizedToDoc(KcGePoint3d(1.0, 1.0, 1.0)),
                              normalizedToDoc(KcGePoint3d(1.0, 0.0, 1.0))};
    if (logic)
        for (KcGePoint3d& corner : corners)
            corner.transformBy(m_matDToL);
    boundingRect(corners, 4, low, high);
}

// Steps: take the visible document box, fit the logic grid to it, rebuild the small frame around
// it, carry the camera from the old small frame through document units into the new one, then fit
// the camera to the box. With k 32 the box fills one thirty-second of the grid, so CalcZoomW
// inside ZoomWHelp finds it inside and leaves DToL. With k 0.5 the box would be twice the grid,
// and CalcZoomW refits it to a sixteenth.
bool KyViewData::ReCalcData(double k)
{
    KcGePoint3d low;
    KcGePoint3d high;
    visibleDocRect(low, high, false);
    fitLogicTo(low, high, k);
    // The old small-to-document matrix must be saved before reCalcDocToSmall replaces it;
    // carryCamera needs old small to document to new small.
    const KcGeMatrix3d oldSToD = m_matSToD;
    reCalcDocToSmall(low, high);
    carryCamera(*m_camera, product(m_matDToS, oldSToD));
    ZoomWHelp(low, high);
    refreshSnapshot();
    return true;
}

bool KyViewData::ReCalcData_SearchSpaceRebuild(double k)
{
    // The window's pixel corners are used instead of the camera frustum; the small frame is not
    // rebuilt.
    const KcGePoint3d corners[2] = {VToD(KcGePoint3d::kOrigin),
                                    VToD(KcGePoint3d(m_viewWidth, m_viewHeight, 0.0))};
    KcGePoint3d low;
    KcGePoint3d high;
    boundingRect(corners, 2, low, high);
    fitLogicTo(low, high, k);
    // The logic scale and the small-to-logic matrices follow DToL; the camera,
    // the small coordinates and the pixel lengths stay.
    recalculateScale();
    refreshSnapshot();
    return true;
}

// ---- bounds ----

void KyViewData::GetViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const
{
    // The normalized corners differ in depth too, but boundingRect sets z to 0;
    // GetFullViewDocBound keeps z.
    const KcGePoint3d corners[2] = {normalizedToDoc(KcGePoint3d(0.0, 0.0, 0.0)),
                                    normalizedToDoc(KcGePoint3d(1.0, 1.0, 1.0))};
    boundingRect(corners, 2, minPoint, maxPoint);
}

void KyViewData::GetFullViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const
{
    const KcGePoint3d a = normalizedToDoc(KcGePoint3d(0.0, 0.0, 0.0));
    const KcGePoint3d b = normalizedToDoc(KcGePoint3d(1.0, 1.0, 1.0));
    // Keeps the depth range, which IsCorrectDisplayOrder tests.
    minPoint.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    maxPoint.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void KyViewData::GetVisibleDocOrthRect(double& minX, double& minY, double& maxX, double& maxY, bool logic) const
{
    KcGePoint3d low;
    KcGePoint3d high;
    visibleDocRect(low, high, logic);
    minX = low.x;
    minY = low.y;
    maxX = high.x;
    maxY = high.y;
}

void KyViewData::BakViewDocBound()
{
    // Stores the current bounds for a later GetBakViewDocBound; nothing else reads or clears them
    // here.
    GetViewDocBound(m_bakMin, m_bakMax);
}

void KyViewData::GetBakViewDocBound(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const
{
    minPoint = m_bakMin;
    maxPoint = m_bakMax;
}

// ---- tests ----

bool KyViewData::losesPrecisionAtCentre(double step) const
{
    // A float keeps 24 significant bits. At a centre x of 1e8, floats are 8 apart, so float(1e8 +
    // 0.5) is 1e8 and the error of 0.5 exceeds 0.1 * 0.5 = 0.05: precision is lost. At x 1000 the
    // same step survives.
    const KcGePoint3d center = VToS(KcGePoint3d(m_viewWidth / 2.0, m_viewHeight / 2.0, 0.0));
    const auto loses = [step](double value) {
        return std::fabs(double(float(value + step)) - value - step) > kPrecisionShare * step;
    };
    return loses(center.x) || loses(center.y);
}

bool KyViewData::TestFloatPrecisionOfTheScopeRange() const
{
    // The step is one pixel in document units times the small scale.
    return losesPrecisionAtCentre(m_docPerPixel * m_smallScale);
}

bool KyViewData::TestFloatPrecisionOfTheScopeRangeFromAutoRegen() const
{
    // A tenth of that step, so this test reports lost precision sooner than
    // TestFloatPrecisionOfTheScopeRange.
    return losesPrecisionAtCentre(kPrecisionShare * m_docPerPixel * m_smallScale);
}

bool KyViewData::TestMaxScaleOfTheScopeRange() const
{
    // The product is logic units per pixel; below c_dMinLLenForOnView the answer is true.
    return m_logicPerDoc * m_docPerPixel < c_dMinLLenForOnView;
}

bool KyViewData::TestOutOfTheScopeRange() const
{
    // The window size is rounded through float before the corners are mapped. Any part of the box
    // outside [0, kLogicSide] gives true.
    const KcGePoint3d a = DToL(VToD(KcGePoint3d::kOrigin));
    const KcGePoint3d b =
        DToL(VToD(KcGePoint3d(double(float(m_viewWidth)), double(float(m_viewHeight)), 0.0)));
    return std::min(a.x, b.x) < 0.0 || std::max(a.x, b.x) > kLogicSide || std::min(a.y, b.y) < 0.0 ||
           std::max(a.y, b.y) > kLogicSide;
}

bool KyViewData::IsCorrectDisplayOrder() const
{
    KcGePoint3d low;
    KcGePoint3d high;
    GetFullViewDocBound(low, high);
    // True only when the view's depth bounds sit within 0.01 of -kDrawOrderDepth and
    // +kDrawOrderDepth, the clip planes the constructor gives the camera.
    return std::fabs(low.z + kDrawOrderDepth) <= kDisplayOrderTolerance &&
           std::fabs(high.z - kDrawOrderDepth) <= kDisplayOrderTolerance;
}

// ---- settings ----

void KyViewData::SetViewColor(const KyPixel& color)
{
    m_viewColor = color;
    refreshSnapshot();
}

int KyViewData::GetViewColorType() const
{
    // Paper space answers 1 when the layout background colour's value is non-zero, else 0. Model
    // space answers 0 for black, 1 for pure white, and 2 for anything else, such as (255,255,254).
    if (m_paperSpace)
        return Ky::GetLayoutBackgroundColor().value != 0 ? 1 : 0;
    const KyPixel& c = m_viewColor;
    if (c.r == 0 && c.g == 0 && c.b == 0)
        return 0;
    if (c.r == 255 && c.g == c.r && c.b == c.r)
        return 1;
    return 2;
}

void KyViewData::SetViewAng(double angle)
{
    m_viewAng = angle;
    refreshSnapshot();
}

void KyViewData::SetIsShowWidth(bool show)
{
    m_showWidth = show;
    refreshSnapshot();
}

void KyViewData::setPaperSpace(bool paperSpace)
{
    m_paperSpace = paperSpace;
    refreshSnapshot();
}

// ---- debug output ----

void KyViewData::printDebugData() const
{
    bugFormatted("\nviewWidth:%lf", m_viewWidth);
    bugFormatted("\nviewHeight:%lf", m_viewHeight);
    // The normalized corners printed first in eye coordinates, then in small coordinates.
    KcGePoint3d low = KyViewMatrixMath::transformHomogeneous(m_matCameraInverseProjection, KcGePoint3d(0, 0, 0));
    KcGePoint3d high = KyViewMatrixMath::transformHomogeneous(m_matCameraInverseProjection, KcGePoint3d(1, 1, 1));
    bugFormatted("pt1:%lf,%lf,%lf,pt2:%lf,%lf,%lf", low.x, low.y, low.z, high.x, high.y, high.z);
    low.transformBy(m_matEyeToSmall);
    high.transformBy(m_matEyeToSmall);
    bugFormatted("pt1:%lf,%lf,%lf,pt2:%lf,%lf,%lf", low.x, low.y, low.z, high.x, high.y, high.z);

    KcGePoint3d docMin;
    KcGePoint3d docMax;
    GetViewDocBound(docMin, docMax);
    const KcGePoint3d smallCorners[2] = {DToS(docMin), DToS(docMax)};
    KcGePoint3d smallMin;
    KcGePoint3d smallMax;
    boundingRect(smallCorners, 2, smallMin, smallMax);
    bugFormatted("\nViewDocBound:%lf,%lf,%lf,%lf,nViewSamllDocBound:%lf,%lf,%lf,%lf", docMin.x, docMin.y, docMax.x,
                 docMax.y, smallMin.x, smallMin.y, smallMax.x, smallMax.y);

    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    GetVisibleDocOrthRect(minX, minY, maxX, maxY, true);
    bugFormatted("\nGetVisibleDocOrthRect  isRetLogicCoord:%lf,%lf,%lf,%lf,", minX, minY, maxX, maxY);

    // The same corners through a single-precision inverse of projection times model view, printed
    // beside the double-precision values above.
    ky_cocos2d::Mat4 inverse = toMat4(product(m_matCameraProjection, m_matModelView));
    inverse.inverse();
    ky_cocos2d::Vec3 first(0.0f, 0.0f, 0.0f);
    ky_cocos2d::Vec3 second(1.0f, 1.0f, 1.0f);
    inverse.transformPoint(&first);
    inverse.transformPoint(&second);
    bugFormatted("\nSamllDDocDisplayBound1:%lf,%lf,%lf,SamllDDocDisplayBound1:%lf,%lf,%lf", double(first.x),
                 double(first.y), double(first.z), double(second.x), double(second.y), double(second.z));

    KcGePoint3d rectLow;
    KcGePoint3d rectHigh;
    visibleDocRect(rectLow, rectHigh, false);
    bugFormatted("\n DocOrthRect minPt:%lf,%lf,%lf,maxPt:%lf,%lf,%lf", rectLow.x, rectLow.y, 0.0, rectHigh.x,
                 rectHigh.y, 0.0);
}

void KyViewData::printTestOpenGLPoint(const KcGePoint3d& point) const
{
    // Projects a small-coordinate point with the single-precision projection times model view, as
    // the renderer's float matrices would.
    const ky_cocos2d::Mat4 projection = toMat4(product(m_matCameraProjection, m_matModelView));
    ky_cocos2d::Vec3 projected(float(point.x), float(point.y), float(point.z));
    projection.transformPoint(&projected);
    bugFormatted("\nptTest,SamllDDoc:%lf,%lf,%lf,OpenGLProjection:%lf,%lf,%lf", point.x, point.y, point.z,
                 double(projected.x), double(projected.y), double(projected.z));
}
