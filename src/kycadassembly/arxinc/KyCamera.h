#pragma once

#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// The eye, target, field and clipping of one view, and the chain of matrices
// they give: world (the view's small coordinates) -> eye space (origin at the
// target, axes right, up, direction towards the eye) -> the normalised window
// (x, y in [0, 1] over the field, depth 0 at the front clip, 1 at the back)
// -> pixels (y down from the top edge), and the clip projection OpenGL takes
// (each normalised coordinate c as 2c - 1). Setters only store; nothing is
// recomputed until a calc operation runs. Orthographic unless set to
// perspective; the engine uses orthographic cameras only. A plain value,
// copied field by field. thread: its owner's.
class KYCAD_API KyCamera
{
public:
    KyCamera();
    KyCamera(const KyCamera&) = default;
    KyCamera& operator=(const KyCamera&) = default;
    virtual ~KyCamera();

    void setField(double width, double height);
    // The window size in pixels.
    void setViewSize(double width, double height);
    void setPosition(const KcGePoint3d& position);
    void setTarge(const KcGePoint3d& target);
    void setUpVector(const KcGeVector3d& up);
    // Eye-space z of the planes mapped to depth 0 and depth 1.
    void setClipPlaneDist(double front, double back);
    void setPerspective(bool perspective);

    double getFieldWidth() const { return m_fieldWidth; }
    double getFieldHeight() const { return m_fieldHeight; }
    const KcGePoint3d& getPosition() const { return m_position; }
    const KcGePoint3d& getTarge() const { return m_target; }
    const KcGeVector3d& getUpVector() const { return m_up; }
    void getClippingPlanes(double& front, double& back) const;
    bool isPerspective() const { return m_perspective; }
    // |view width / view height|.
    double windowAspect() const;

    // The matrices of the last calc operations.
    const KcGeMatrix3d& getEyeToWorldMatrix() const { return m_eyeToWorld; }
    const KcGeMatrix3d& getWorldToEyeMatrix() const { return m_worldToEye; }
    // Eye space to the normalised window, and back.
    const KcGeMatrix3d& getProjectionMatrix() const { return m_projection; }
    const KcGeMatrix3d& getInverseProjectionMatrix() const { return m_inverseProjection; }
    // The normalised window to pixels, and back.
    const KcGeMatrix3d& getScreenMatrix() const { return m_screen; }
    const KcGeMatrix3d& getInverseScreenMatrix() const { return m_inverseScreen; }
    // Eye space to OpenGL's clip cube.
    const KcGeMatrix3d& getClipProjectionMatrix() const { return m_clipProjection; }

    // direction = position - target; right = up x direction.
    void calc();
    // Eye-to-world from the target and the right, up and direction axes;
    // world-to-eye its inverse.
    void calcEyeMatrix();
    // The projection of the effective field (the field widened to the window's
    // aspect, each side at least 1e-10, a NaN side taken as 1e-10), its
    // inverse and the clip projection.
    void calcProjectionMatrix();
    void calcScreenMatrix();
    // calc, calcEyeMatrix, calcProjectionMatrix, calcScreenMatrix.
    void calcMatrix();

    // Moves position and target by dx right + dy up + dz direction (the
    // vectors as stored).
    void dolly(double dx, double dy, double dz);
    void dolly(const KcGeVector3d& offset);
    // Moves the camera so that the drawing shows px pixels further right and py
    // further down.
    void dolly_view(int px, int py);
    // Shows the field `factor` times larger; nothing unless factor > 0.
    void zoom(double factor);
    // Fits the field to the window of the world corners p1, p2 (orthographic
    // only; a perspective camera stays as it is). Nothing changes when the
    // window is the field already, centred on the target.
    void zoomWindow(const KcGePoint2d& p1, const KcGePoint2d& p2);
    // Turns the eye about the target: ax about the right vector, then ay about
    // the up vector (radians).
    void orbit(double ax, double ay);
    // Turns the camera on the spot: as orbit, but the target moves.
    void pan(double ax, double ay);
    // Turns the up and right vectors about the direction.
    void roll(double angle);
    // The angle about the direction from up x direction to the direction's
    // standard perpendicular (the x axis of the arbitrary-axis rule), in
    // [0, 2pi).
    double viewTwist() const;

protected:
    double focalLength() const;
    // sqrt(w^2 + h^2) lens / 42.
    static double calcFocalLength(double lens, double width, double height);
    // The field widened to the window's aspect, before the 1e-10 floor.
    void getUnrotatedFieldSize(double& width, double& height) const;
    // Orthographic: rows (ww/W, 0, 0, centre.x), (0, wh/H, 0, centre.y),
    // (0, 0, s/(back - front), -front s/(back - front)), (0, 0, 0, 1).
    static KcGeMatrix3d normalizedProjection(double fieldWidth, double fieldHeight, double front, double back,
                                             const KcGePoint2d& center, double windowWidth, double windowHeight,
                                             double depthScale);
    // Perspective through the eye at focal length `focal` (a = 0), or through
    // a point `a` short of it, with the principal point p.
    static KcGeMatrix3d normalizedProjection(double a, double focal, const KcGePoint2d& principal,
                                             double fieldWidth, double fieldHeight, double front, double back,
                                             const KcGePoint2d& center, double windowWidth, double windowHeight,
                                             double depthScale);

private:
    // The effective field with its floor.
    void effectiveField(double& width, double& height) const;
    // v = position - target, or direction x distance when that is zero.
    KcGeVector3d eyeOffset() const;
    // Takes the turned offset v as the new direction and distance.
    void takeEyeOffset(const KcGeVector3d& v);
    // Turns the eye offset by ax about the right vector, then ay about the up
    // vector, keeping the target (orbit) or the eye (pan) in place.
    void turnEye(double ax, double ay, bool aboutTarget);

    double m_fieldWidth = 1.0;
    double m_fieldHeight = 1.0;
    double m_viewWidth = 0.0;
    double m_viewHeight = 0.0;
    double m_screenOriginX = 0.0;
    double m_screenOriginY = 0.0;
    KcGePoint3d m_position;
    KcGePoint3d m_target;
    KcGeVector3d m_up;
    KcGeVector3d m_direction;
    KcGeVector3d m_right;
    KcGeMatrix3d m_eyeToWorld;
    KcGeMatrix3d m_worldToEye;
    KcGeMatrix3d m_projection;
    KcGeMatrix3d m_inverseProjection;
    KcGeMatrix3d m_inverseScreen;
    KcGeMatrix3d m_screen;
    KcGeMatrix3d m_normalizedToClip;
    KcGeMatrix3d m_clipProjection;
    double m_windowLeft = 0.0;
    double m_windowBottom = 0.0;
    double m_windowRight = 1.0;
    double m_windowTop = 1.0;
    bool m_perspective = false;
    double m_lensLength = 50.0;
    double m_distance = 1.0;
    double m_frontClip = -1e20;
    double m_backClip = 1e20;
};
