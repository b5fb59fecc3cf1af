#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyJhDx.h"
#include "curvekernel/KyXlLj.h"

class KyZzJjPath;

// A junction of the path tracer's graph: the point where paths meet, owning
// the paths that start there.
class KyJj : public KyJhDx
{
public:
    explicit KyJj(const KcGePoint3d& point);
    ~KyJj() override;

    const KcGePoint3d& point() const { return m_point; }
    int32_t pathCount() const { return m_paths.count(); }
    KyZzJjPath* pathAt(int32_t index) const;
    // Appends and owns `path`; 2 (the caller keeps it) without storage.
    int appendPath(KyZzJjPath* path);
    // Takes `path` out of the list without deleting it; false when it is not
    // there.
    bool removePath(const KyZzJjPath* path);

private:
    KyXlLjLb m_paths;
    KcGePoint3d m_point;
};
