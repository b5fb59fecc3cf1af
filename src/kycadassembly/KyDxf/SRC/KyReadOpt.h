#pragma once

#include "KyStringA.h"

class KcDbDatabase;

// One read of a DXF file into a drawing: checks the path and the file, runs
// dxflib over it with the read filter and finishes the drawing through the
// read context. A refused file leaves the database unchanged.
// thread: the caller's; one read at a time per plug-in.
class KyReadOpt
{
public:
    KyReadOpt();
    virtual ~KyReadOpt();
    KyReadOpt(const KyReadOpt&) = delete;
    KyReadOpt& operator=(const KyReadOpt&) = delete;

    // True when the file was checked, parsed and the read finished. False for
    // a null or empty path, a missing file, a file that is not a regular file
    // or not a text DXF file dxflib can read safely, or a parser that cannot
    // be made; nothing is added then.
    bool readDxf(KcDbDatabase* database, const char* fileName);
    // The path check: false, with the failure text, for an empty (or null)
    // path or no file there.
    bool checkFilePath(const char* fileName);

    // The text of the last path failure (UTF-8); empty when there was none.
    const KyStringA& errorText() const { return m_strError; }

private:
    void setError(const char* format, const char* argument);

    KyStringA m_strError;
};
