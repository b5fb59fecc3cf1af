#pragma once

#include <cstdint>
#include <vector>

#include "KcGePoint3d.h"
#include "KyCocosColor.h"
#include "KyExport.h"
#include "KyGLObjectSet.h"
#include "KyTempDraw.h"

// An overlay of coloured lines and triangles given in drawing coordinates,
// drawn with the plain one-colour program. Its GL data are built lazily, at
// the first draw after a change or a regeneration, with the view's current
// re-basing, so the overlay stays where it belongs in the drawing. 16-bit
// indices: lines show while there are at most 65,535 line points and 65,535
// line indices (a polyline of n points takes 2(n - 1)), triangles while
// there are at most 65,535 triangle points; beyond that the set is not drawn.
// thread: the OpenGL thread, with the view's context current wherever GL
// data are made or deleted.
class KYCAD_API KyTempOpenGLDraw : public KyTempDraw
{
public:
    KyTempOpenGLDraw();
    // Deletes the GL data.
    ~KyTempOpenGLDraw() override;

    // A connected polyline through the points; nothing for fewer than 2.
    void addLines(const std::vector<KcGePoint3d>& points);
    // Every three points of all calls form a triangle; nothing for fewer
    // than 3.
    void addTriangles(const std::vector<KcGePoint3d>& points);
    // Deletes the GL data and every point.
    void clear();
    // Red, green, blue and alpha on a 0 to 255 scale; alpha 0 counts as 255
    // (opaque).
    void setColor(ky_cocos2d::Color4F color);
    const ky_cocos2d::Color4F& color() const { return m_color; }
    // Deletes the GL data; the points stay.
    void regen() override;
    void draw(KyDrawEventData* data) override;

protected:
    // Builds the GL data for the view of `displayHandle` when a change asks
    // for it.
    void initOpenGLDrawData(void* displayHandle);
    void clearOpenGL();

private:
    ky_cocos2d::Color4F m_color{255.0f, 255.0f, 255.0f, 255.0f};
    std::vector<KcGePoint3d> m_linePoints;
    std::vector<int32_t> m_lineIndices;
    std::vector<KcGePoint3d> m_trianglePoints;
    bool m_dirty = false;
    KyGLObjectSet m_lines;
    KyGLObjectSet m_triangles;
};
