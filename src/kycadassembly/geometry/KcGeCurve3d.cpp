/*
 * The 3D curve facade owns one KgeCurve3d through m_imp and copies it through the virtual
 * cloneImpObject. The circular arc facade defined alongside it always holds a KgeCircArc3d.
 */
#include "KcGeCurve3d.h"

#include "KcGeCircArc3d.h"
#include "geometry/KgeCircArc3d.h"

KcGeCurve3d::KcGeCurve3d(const KcGeCurve3d& src) : m_imp(src.cloneImpObject()) {}

KcGeCurve3d& KcGeCurve3d::operator=(const KcGeCurve3d& src)
{
    if (this != &src)
    {
        // The clone is made before the old implementation is deleted, so the object never holds a
        // dangling pointer while the copy is built.
        KgeCurve3d* copy = src.cloneImpObject();
        delete m_imp;
        m_imp = copy;
    }
    return *this;
}

KcGeCurve3d::~KcGeCurve3d()
{
    delete m_imp;
}

void KcGeCurve3d::getInterval(KcGeInterval& interval) const
{
    m_imp->getInterval(interval);
}

void KcGeCurve3d::getSamplePoints(double, double, double, KcArray<KcGePoint3d>&, KcArray<double>*) const {}

KcGeCircArc3d::KcGeCircArc3d() : KcGeCurve3d(new KgeCircArc3d()) {}

// Takes the given pointer as its implementation. It must point to a KgeCircArc3d and is deleted
// with the facade.
KcGeCircArc3d::KcGeCircArc3d(void* imp) : KcGeCurve3d(static_cast<KgeCircArc3d*>(imp)) {}

KgeCurve3d* KcGeCircArc3d::cloneImpObject() const
{
    // The unchecked cast relies on every constructor storing a KgeCircArc3d.
    return new KgeCircArc3d(*static_cast<const KgeCircArc3d*>(m_imp));
}

KcGeCircArc3d& KcGeCircArc3d::set(const KcGePoint3d&, const KcGeVector3d&, double)
{
    return *this;
}

KcGeCircArc3d& KcGeCircArc3d::set(const KcGePoint3d&, const KcGeVector3d&, const KcGeVector3d&, double, double, double)
{
    return *this;
}
