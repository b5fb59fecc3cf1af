#pragma once

#include "KcGePoint3d.h"
#include "curvekernel/KyJhSz.h"

class KyKzDXz;
class KyPm;

// Growable array of 3-D points (24 bytes each, zero when created). The
// cyclic operations read the array as a closed ring of points, as periodic
// splines do with their control points; they need a non-empty array.
class KyDSz : public KyJhSz
{
public:
    KyDSz();
    // `n` points (0, 0, 0); status `kNoMemory` (and an empty array) without storage.
    KyDSz(int32_t n, int& status);
    // Copy of the other's points, capacity = its count; status `kNoMemory` without storage.
    KyDSz(const KyDSz& other, int& status);
    ~KyDSz() override;

    KcGePoint3d& operator[](int32_t index) { return points()[index]; }
    const KcGePoint3d& operator[](int32_t index) const { return points()[index]; }
    // Pointer to the point at `index`; null outside the array.
    KcGePoint3d* at(int32_t index) const;
    KcGePoint3d* data() const { return points(); }

    // Returns 0 or 2.
    int append(const KcGePoint3d& point);
    // Opens `n` zeroed slots at `index` (the grow rule); 0, 2 or -1.
    int makeRoom(int32_t index, int32_t n);
    // Removes `n` points from `index` on (stopping at the end of the array).
    void removeAt(int32_t index, int32_t n);
    // Frees the storage; count and capacity 0.
    void clear();
    int compact() override;
    void reverse();

    // Int32 count, then x, y, z of each point; advances the cursor, returns 0.
    int writeTo(unsigned char*& cursor) const;
    int32_t writeSize() const;

    // `index` brought into [0, count) by whole counts.
    int32_t wrapIndexCyclic(int32_t index) const;
    KcGePoint3d& atCyclic(int32_t index);
    const KcGePoint3d& atCyclic(int32_t index) const;
    void setAtCyclic(int32_t index, const KcGePoint3d& point);
    // Opens one slot at the wrapped index and stores `point` there.
    int insertAtCyclic(const KcGePoint3d& point, int32_t index);
    // Opens `n` slots at the wrapped index.
    int insertRoomCyclic(int32_t index, int32_t n);
    // Removes `n` consecutive points from the wrapped index on, continuing at
    // the start of the array for the part that passes the end. Returns 0.
    int removeCyclic(int32_t index, int32_t n);
    // Moves the first (n wrapped) points to the end in their order. An append
    // error stops the rotation and is returned.
    int rotateStart(int32_t n);
    // Whether all points lie in one plane (1e-6 rule). The plane's normal comes
    // from the first two points and the first later point not collinear with
    // them; points that are all collinear are coplanar.
    bool isCoplanar() const;
    // A new array with every point projected onto `plane`: along `direction`,
    // or straight down the plane's normal when it is null; in plane
    // coordinates (u, v, 0) when `planeCoords` is set. The caller owns the
    // result; null when storage cannot be had.
    KyKzDXz* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const;

protected:
    KcGePoint3d* points() const { return static_cast<KcGePoint3d*>(m_data); }
};
