#pragma once

#include <string>

#include "KyStringA.h"

class DL_WriterA;
class KcDbDatabase;
class KyWriteContext;

// One write of a drawing as an ASCII DXF file of version AC1015: the header
// variables whose group codes the plug-in knows, the drawing's linetypes and
// layers, fixed VPORT, STYLE, VIEW, UCS, APPID and DIMSTYLE tables, the block
// records and blocks, the model-space entities and dxflib's objects.
// The file is written beside the target under a temporary name and replaces
// the target only when it was written to its end; otherwise the target keeps
// its bytes and the temporary file is removed.
// thread: the caller's; one read or write at a time per plug-in.
class KyWriteOpt
{
public:
    KyWriteOpt();
    virtual ~KyWriteOpt();
    KyWriteOpt(const KyWriteOpt&) = delete;
    KyWriteOpt& operator=(const KyWriteOpt&) = delete;

    // True when the whole file was written and put in place. False for a null
    // or empty path (with the failure text), a file that cannot be created
    // (a missing folder, among others) or one whose writing failed.
    bool writeDxf(KcDbDatabase* database, const char* fileName);
    // The header variables after "$ACADVER" and "$HANDSEED", in the engine's
    // order of names, each only when its group code is known; then the end of
    // the HEADER section. True.
    bool writeHeaderVariables(KyWriteContext& context, DL_WriterA& writer);

    // The text of the last path failure (UTF-8); empty when there was none.
    const KyStringA& errorText() const { return m_strError; }
    // How many reals of the last write were no finite number and were written
    // as a reader takes them (a text's alignment point as its modes place it,
    // any other value 0); a write that replaced any says so, with the count,
    // in the engine's debugger output.
    int replacedValues() const { return m_replacedValues; }

private:
    bool writeSections(KyWriteContext& context, DL_WriterA& writer);
    void writeBlockRecords(KyWriteContext& context, DL_WriterA& writer);

    KyStringA m_strError;
    int m_replacedValues = 0;
};
