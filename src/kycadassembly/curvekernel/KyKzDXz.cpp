/*
 * Each constructor builds the points through the base class, then sets the grow step to 4 in place
 * of the default 10.
 */
#include "curvekernel/KyKzDXz.h"

namespace
{
constexpr int32_t kControlPointGrowStep = 4;
}

KyKzDXz::KyKzDXz()
{
    m_growStep = kControlPointGrowStep;
}

KyKzDXz::KyKzDXz(int32_t n, int& status) : KyDSz(n, status)
{
    m_growStep = kControlPointGrowStep;
}

KyKzDXz::KyKzDXz(const KyDSz& other, int& status) : KyDSz(other, status)
{
    m_growStep = kControlPointGrowStep;
}

KyKzDXz::~KyKzDXz() = default;
