#include "KyFiniteRealWriter.h"

#include <cmath>

#include "KyWriteContext.h"

KyFiniteRealWriter::KyFiniteRealWriter(const char* fileName, DL_Codes::version version, KyWriteContext& context)
    : DL_WriterA(fileName, version), m_context(context)
{
}

void KyFiniteRealWriter::dxfReal(int gc, double value) const
{
    if (!std::isfinite(value)) {
        m_context.countReplacedValues(1);
        value = 0.0;
    }
    DL_WriterA::dxfReal(gc, value);
}
