#pragma once

#include <dl_writer_ascii.h>

class KyWriteContext;

// The ASCII writer of one DXF write that never writes a real that is no
// finite number: such a value is written as 0, which is what a reader makes of
// "nan" or "inf", and counted on the write's context. Every real group of
// dxflib's writers passes through dxfReal.
// thread: the thread that runs the write.
class KyFiniteRealWriter : public DL_WriterA
{
public:
    // Creates the file `fileName` (check openFailed); `context` outlives the writer.
    KyFiniteRealWriter(const char* fileName, DL_Codes::version version, KyWriteContext& context);

    void dxfReal(int gc, double value) const override;

private:
    KyWriteContext& m_context;
};
