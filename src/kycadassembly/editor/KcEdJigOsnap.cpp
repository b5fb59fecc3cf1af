#include "KcEdJigOsnap.h"

#include "KcEdImpJig.h"

KcEdJigOsnap::KcEdJigOsnap(KcEdImpJig* jig)
    : KcEdImpJigDynmaicDrawObject(0), m_jig(jig), m_display(jig ? jig->getDisplay() : nullptr)
{
}

void KcEdJigOsnap::draw()
{
}

bool KcEdJigOsnap::start(bool offsetInputPosition)
{
    m_offsetInput = offsetInputPosition;
    return true;
}

bool KcEdJigOsnap::stop()
{
    return true;
}

void KcEdJigOsnap::postRequest(const KcGePoint3d& /*cursor*/, double /*aperturePixels*/)
{
}

bool KcEdJigOsnap::getSnappedPoint(KcGePoint3d& /*point*/, int& snapped)
{
    snapped = 0;
    return false;
}

void KcEdJigOsnap::cancelRequest()
{
}

void KcEdJigOsnap::setOffsetMode(int /*mode*/)
{
}

bool KcEdJigOsnap::updateOffsetVector()
{
    return false;
}

KcGePoint3d KcEdJigOsnap::removeOffset(const KcGePoint3d& point) const
{
    return point;
}
