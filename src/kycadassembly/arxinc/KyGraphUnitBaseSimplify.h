#pragma once

#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyGLVBOMemPool.h"

// What the graphic-unit operations ask of a unit whose geometry lies
// straight in a pool range, without a buffer object.
class KYCAD_API KyGraphUnitBaseSimplify
{
public:
    KyGraphUnitBaseSimplify() = default;
    virtual ~KyGraphUnitBaseSimplify();
    KyGraphUnitBaseSimplify(const KyGraphUnitBaseSimplify&) = delete;
    KyGraphUnitBaseSimplify& operator=(const KyGraphUnitBaseSimplify&) = delete;

    virtual void addEBOIndex(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey) = 0;
    virtual bool isNearPoint(double x, double y, double tolerance, const KcGeMatrix2d* matrix) = 0;
    virtual bool isFenceSelect(const KcArray<KcGePoint3d>* fence, const KcGeMatrix2d* matrix) = 0;
    virtual bool isCrossRect(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix) = 0;
    virtual bool isCrossPolygon(const std::vector<KcGePoint2d>& polygon) = 0;
    virtual bool isInWindow(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix) = 0;
    virtual void markPoolDirty() = 0;
    virtual double elevation() = 0;
};

// The line segments of one range of a line pool: records 2k and 2k + 1 form
// segment k, read as (x, y) from the pool's CPU copy, transformed by the
// matrix when one is given. A null range, or one with fewer than two
// records, answers false to every test and adds nothing.
class KYCAD_API KyGraphUnitBaseSimplify_Line : public KyGraphUnitBaseSimplify
{
public:
    explicit KyGraphUnitBaseSimplify_Line(KyVBO::stuPoolRange* range) : m_range(range) {}

    void addEBOIndex(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey) override;
    // Within `tolerance` of a segment.
    bool isNearPoint(double x, double y, double tolerance, const KcGeMatrix2d* matrix) override;
    // A segment crosses an edge of the open fence.
    bool isFenceSelect(const KcArray<KcGePoint3d>* fence, const KcGeMatrix2d* matrix) override;
    // A part of a segment lies in the closed rectangle.
    bool isCrossRect(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix) override;
    // An end lies inside the closed polygon or a segment crosses an edge.
    bool isCrossPolygon(const std::vector<KcGePoint2d>& polygon) override;
    // Every record lies in the closed rectangle.
    bool isInWindow(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix) override;
    void markPoolDirty() override;
    // z of the first record; 0 without one.
    double elevation() override;

private:
    uint32_t vertexCount() const;
    // (x, y) of record i, transformed by `matrix` when given.
    KcGePoint2d point(uint32_t i, const KcGeMatrix2d* matrix) const;

    KyVBO::stuPoolRange* m_range;
};
