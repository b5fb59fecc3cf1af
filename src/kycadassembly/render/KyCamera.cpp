/*
 * Models a view camera from an eye position, a target, an up vector and a field size, and derives
 * the matrices that take world points to eye, normalised, clip and screen coordinates. calcMatrix
 * rebuilds them in a fixed order: calc sets the direction and right vectors that calcEyeMatrix
 * needs, then the projection and screen matrices follow. The setters and the moves (dolly, zoom,
 * orbit, pan, roll) change only the stored position, target, vectors and field, so calcMatrix must
 * run again before the matrices show them. dolly_view and zoomWindow read the inverse matrices
 * left by the last calcMatrix.
 */
#include "KyCamera.h"

#include <cmath>

#include "render/KyViewMatrixMath.h"

namespace
{
// The least side of the field the projection divides by.
constexpr double kLeastFieldSide = 1e-10;
// A zoom window this close to the field in size changes nothing.
constexpr double kSameFieldSize = 1e-10;
// The length below which a turned eye offset is not normalised.
constexpr double kLeastEyeOffset = 1e-300;
// The film diagonal the lens length refers to.
constexpr double kFilmDiagonal = 42.0;
} // namespace

KyCamera::KyCamera()
{
    // Maps the normalised cube [0, 1]^3 onto OpenGL's clip cube [-1, 1]^3.
    m_normalizedToClip = KcGeMatrix3d::scaling(2.0, KcGePoint3d(1.0, 1.0, 1.0));
}

KyCamera::~KyCamera() = default;

void KyCamera::setField(double width, double height)
{
    m_fieldWidth = width;
    m_fieldHeight = height;
}

void KyCamera::setViewSize(double width, double height)
{
    m_viewWidth = width;
    m_viewHeight = height;
}

void KyCamera::setPosition(const KcGePoint3d& position)
{
    m_position = position;
}

void KyCamera::setTarge(const KcGePoint3d& target)
{
    m_target = target;
}

void KyCamera::setUpVector(const KcGeVector3d& up)
{
    m_up = up;
}

void KyCamera::setClipPlaneDist(double front, double back)
{
    m_frontClip = front;
    m_backClip = back;
}

void KyCamera::setPerspective(bool perspective)
{
    m_perspective = perspective;
}

void KyCamera::getClippingPlanes(double& front, double& back) const
{
    front = m_frontClip;
    back = m_backClip;
}

double KyCamera::windowAspect() const
{
    // A view 800 by 600 gives 1.333; a zero height makes the result infinite or NaN.
    return std::fabs(m_viewWidth / m_viewHeight);
}

void KyCamera::calc()
{
    // direction points from target to eye with the eye distance as its length; right is up ×
    // direction.
    m_direction = m_position - m_target;
    m_right = m_up.crossProduct(m_direction);
}

void KyCamera::calcEyeMatrix()
{
    // Eye coordinates put the target at the origin with right, up and direction as axes; the
    // inverse takes world to eye.
    m_eyeToWorld.setCoordSystem(m_target, m_right, m_up, m_direction);
    m_worldToEye = m_eyeToWorld.inverse();
}

void KyCamera::getUnrotatedFieldSize(double& width, double& height) const
{
    const double aspect = windowAspect();
    width = m_fieldWidth;
    height = m_fieldHeight;
    // The field grows on one side to match the view's aspect: a 10 × 10 field in a 200 × 100 view
    // (aspect 2) becomes 20 × 10, and a 30 × 10 field becomes 30 × 15.
    if (m_fieldWidth < aspect * m_fieldHeight)
        width = aspect * m_fieldHeight;
    else
        height = m_fieldWidth / aspect;
}

void KyCamera::effectiveField(double& width, double& height) const
{
    getUnrotatedFieldSize(width, height);
    // fmax also takes a NaN side (a window of 0 x 0 pixels) to the floor.
    width = std::fmax(std::fabs(width), kLeastFieldSide);
    height = std::fmax(std::fabs(height), kLeastFieldSide);
}

double KyCamera::calcFocalLength(double lens, double width, double height)
{
    // Scales the lens length by the field diagonal over 42: a lens of 42 on a 3 × 4 field gives 5.
    return std::sqrt(width * width + height * height) * lens / kFilmDiagonal;
}

double KyCamera::focalLength() const
{
    double width = 0.0;
    double height = 0.0;
    getUnrotatedFieldSize(width, height);
    return calcFocalLength(m_lensLength, width, height);
}

KcGeMatrix3d KyCamera::normalizedProjection(double fieldWidth, double fieldHeight, double front, double back,
                                            const KcGePoint2d& center, double windowWidth, double windowHeight,
                                            double depthScale)
{
    KcGeMatrix3d m;
    // Orthographic: x and y scale by window size over field size and shift by the window center; z
    // maps front to 0 and back to depthScale, so with front 0, back 10 and depthScale 1, z = 10
    // gives 1.
    m.entry[0][0] = windowWidth / fieldWidth;
    m.entry[0][3] = center.x;
    m.entry[1][1] = windowHeight / fieldHeight;
    m.entry[1][3] = center.y;
    m.entry[2][2] = depthScale / (back - front);
    m.entry[2][3] = -front * depthScale / (back - front);
    return m;
}

KcGeMatrix3d KyCamera::normalizedProjection(double a, double focal, const KcGePoint2d& principal,
                                            double fieldWidth, double fieldHeight, double front, double back,
                                            const KcGePoint2d& center, double windowWidth, double windowHeight,
                                            double depthScale)
{
    KcGeMatrix3d m;
    const double q = (focal - back) / (back - front) * depthScale;
    m.entry[0][0] = windowWidth / fieldWidth;
    m.entry[0][2] = -center.x;
    m.entry[0][3] = center.x;
    m.entry[1][1] = windowHeight / fieldHeight;
    m.entry[1][2] = -center.y;
    m.entry[1][3] = center.y;
    m.entry[2][2] = q;
    double v = 0.0;
    // With a = 0 the w row is (0, 0, -1/focal, 1), so w is 1 at z = 0 and falls to 0 at z = focal;
    // x and y shrink with distance once divided by w.
    if (a == 0.0) {
        const double u = 1.0 / focal;
        m.entry[0][2] = -center.x * u;
        m.entry[1][2] = -center.y * u;
        m.entry[2][2] = q * u;
        m.entry[3][2] = -u;
        m.entry[3][3] = 1.0;
        v = focal;
    } else {
        v = focal - a;
        m.entry[0][3] = center.x * focal;
        m.entry[0][0] = windowWidth / fieldWidth * v;
        m.entry[1][3] = center.y * focal;
        m.entry[1][1] = windowHeight / fieldHeight * v;
        m.entry[3][2] = -1.0;
        m.entry[3][3] = focal;
    }
    m.entry[2][3] = -front * m.entry[2][2];
    // A principal point shifts the image by its offset scaled to window units, in both the depth
    // column and the constant column.
    if (principal.x != 0.0 || principal.y != 0.0) {
        double dx = principal.x * m.entry[0][0];
        double dy = principal.y * m.entry[1][1];
        m.entry[1][2] += dy / v;
        m.entry[0][2] += dx / v;
        if (a != 0.0) {
            dx = dx / v * focal;
            dy = dy / v * focal;
        }
        m.entry[0][3] -= dx;
        m.entry[1][3] -= dy;
    }
    return m;
}

void KyCamera::calcProjectionMatrix()
{
    double width = 0.0;
    double height = 0.0;
    effectiveField(width, height);
    const KcGePoint2d center((m_windowLeft + m_windowRight) / 2.0, (m_windowBottom + m_windowTop) / 2.0);
    const double windowWidth = m_windowRight - m_windowLeft;
    const double windowHeight = m_windowTop - m_windowBottom;
    if (m_perspective) {
        m_projection = normalizedProjection(0.0, focalLength(), KcGePoint2d(0.0, 0.0), width, height, m_frontClip,
                                            m_backClip, center, windowWidth, windowHeight, 1.0);
        // A projection without an inverse falls back to identity, which leaves dolly_view's
        // offsets in screen-derived units.
        if (!KyViewMatrixMath::generalInverse(m_projection, m_inverseProjection))
            m_inverseProjection.setToIdentity();
    } else {
        m_projection = normalizedProjection(width, height, m_frontClip, m_backClip, center, windowWidth,
                                            windowHeight, 1.0);
        m_inverseProjection = m_projection.inverse();
    }
    // The cube map turns the normalised [0, 1] output into OpenGL's [-1, 1].
    m_clipProjection = KyViewMatrixMath::product(m_normalizedToClip, m_projection);
}

void KyCamera::calcScreenMatrix()
{
    m_screen.setToIdentity();
    // Screen y runs downward: in a 600-pixel-high view at origin 0, normalised y = 1 maps to 0 and
    // y = 0 to 600.
    m_screen.entry[0][0] = m_viewWidth;
    m_screen.entry[0][3] = m_screenOriginX;
    m_screen.entry[1][1] = -m_viewHeight;
    m_screen.entry[1][3] = m_viewHeight + m_screenOriginY;
    m_inverseScreen = m_screen.inverse();
}

void KyCamera::calcMatrix()
{
    // calc must come first, as the eye matrix is built from the vectors it sets.
    calc();
    calcEyeMatrix();
    calcProjectionMatrix();
    calcScreenMatrix();
}

void KyCamera::dolly(double dx, double dy, double dz)
{
    // The axes are used as they are, not normalised: right after calc, dz = 1 moves both points by
    // the whole eye-to-target vector.
    const KcGeVector3d offset = m_right * dx + m_up * dy + m_direction * dz;
    m_position += offset;
    m_target += offset;
}

void KyCamera::dolly(const KcGeVector3d& offset)
{
    dolly(offset.x, offset.y, offset.z);
}

void KyCamera::dolly_view(int px, int py)
{
    KcGeVector3d offset(-double(px), -double(py), 0.0);
    // The pixel offset goes back through the inverse screen and inverse projection of the last
    // calcMatrix into eye units; its depth is dropped.
    offset.transformBy(m_inverseScreen);
    offset.transformBy(m_inverseProjection);
    dolly(offset.x, offset.y, 0.0);
}

void KyCamera::zoom(double factor)
{
    // Zero, negative and NaN factors change nothing.
    if (!(factor > 0.0))
        return;
    if (!m_perspective) {
        // Factor 2 halves a 10 × 6 field to 5 × 3.
        m_fieldWidth /= factor;
        m_fieldHeight /= factor;
        return;
    }
    m_fieldWidth *= 1.0 / factor;
    m_fieldHeight *= 1.0 / factor;
    // In perspective the eye also moves toward the target: at distance 10, factor 2 leaves it 5
    // away.
    m_position = m_target - (m_target - m_position) / factor;
}

void KyCamera::zoomWindow(const KcGePoint2d& p1, const KcGePoint2d& p2)
{
    // A perspective field has no window of its own to fit.
    if (m_perspective)
        return;
    KcGePoint3d eye1(p1.x, p1.y, 0.0);
    KcGePoint3d eye2(p2.x, p2.y, 0.0);
    // The corners go to eye coordinates, where the target is the origin, so the window center is
    // an offset from the target along the normalised right and up.
    eye1.transformBy(m_worldToEye);
    eye2.transformBy(m_worldToEye);
    const double width = std::fabs(eye2.x - eye1.x);
    const double height = std::fabs(eye2.y - eye1.y);
    const double centerX = (eye1.x + eye2.x) / 2.0;
    const double centerY = (eye1.y + eye2.y) / 2.0;
    const KcGeVector3d offset = m_right.normal() * centerX + m_up.normal() * centerY;
    // A window centred on the target and within 1e-10 of the field's size leaves the camera
    // untouched.
    if (offset.isZeroLength() && std::fabs(m_fieldWidth - width) <= kSameFieldSize &&
        std::fabs(m_fieldHeight - height) <= kSameFieldSize)
        return;
    m_position += offset;
    m_target += offset;
    m_fieldWidth = width;
    m_fieldHeight = height;
}

KcGeVector3d KyCamera::eyeOffset() const
{
    KcGeVector3d v = m_position - m_target;
    // With the eye on the target, the stored direction and distance stand in for the offset.
    if (v.isZeroLength())
        v = m_direction * m_distance;
    return v;
}

void KyCamera::takeEyeOffset(const KcGeVector3d& v)
{
    const double length = v.length();
    // A near-zero offset keeps the old direction but still records its length.
    if (length > kLeastEyeOffset)
        m_direction = v / length;
    m_distance = length;
}

void KyCamera::turnEye(double ax, double ay, bool aboutTarget)
{
    // The eye and the target lie v apart; one of them stays where it is.
    const auto place = [this, aboutTarget](const KcGeVector3d& v) {
        if (aboutTarget)
            m_position = m_target + v;
        else
            m_target = m_position - v;
    };
    // Turning by ax is about the right axis and carries up with it; by ay it is about the up axis,
    // after which right is rebuilt from up and the new direction.
    if (ax != 0.0) {
        KcGeVector3d v = eyeOffset();
        v.rotateBy(ax, m_right);
        takeEyeOffset(v);
        m_up.rotateBy(ax, m_right);
        place(v);
    }
    if (ay != 0.0) {
        KcGeVector3d v = eyeOffset();
        v.rotateBy(ay, m_up);
        takeEyeOffset(v);
        m_right = m_up.crossProduct(m_direction);
        place(v);
    }
}

void KyCamera::orbit(double ax, double ay)
{
    turnEye(ax, ay, true);
}

void KyCamera::pan(double ax, double ay)
{
    turnEye(ax, ay, false);
}

void KyCamera::roll(double angle)
{
    // Only up and right turn; the view direction stays.
    m_up.rotateBy(angle, m_direction);
    m_right.rotateBy(angle, m_direction);
}

double KyCamera::viewTwist() const
{
    KcGeVector3d standard(1.0, 0.0, 0.0);
    standard.transformBy(KcGeMatrix3d::planeToWorld(m_direction));
    // The angle, about the view direction, from up × direction to the x axis of the plane
    // planeToWorld builds for that direction.
    return m_up.crossProduct(m_direction).angleTo(standard, m_direction);
}
