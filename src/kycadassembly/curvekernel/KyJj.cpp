/*
 * A junction keeps its point and a list of path pointers. Each path is cast back from that list on
 * lookup. Appending hands ownership to the junction, while removal finds a path by pointer
 * identity and only unlinks it.
 */
#include "curvekernel/KyJj.h"

#include "curvekernel/KyZzJjPath.h"

KyJj::KyJj(const KcGePoint3d& point) : m_point(point) {}

KyJj::~KyJj() = default;

KyZzJjPath* KyJj::pathAt(int32_t index) const
{
    return static_cast<KyZzJjPath*>(m_paths.at(index));
}

int KyJj::appendPath(KyZzJjPath* path)
{
    return m_paths.append(path);
}

bool KyJj::removePath(const KyZzJjPath* path)
{
    // Linear search; only the first match is taken out.
    for (int32_t i = 0; i < m_paths.count(); ++i) {
        if (m_paths.at(i) == path) {
            m_paths.removeAt(i);
            return true;
        }
    }
    return false;
}
