#pragma once

#include <string>

#include "KyDxfInput.h"
#include "KyStringA.h"

class KcDbDatabase;
class KyReadFilter;

// What a read left out of the drawing: the entities of the file
// (`inFile`, by kind) less those the read made, as one line, "12 entities
// left out (the DXF reader does not take them): MTEXT 8, DIMENSION 4", the
// kinds by count, most first; empty when nothing was left out.
std::string dxfLeftOutEntities(const KyDxfInputCheck::EntityCounts& inFile, const KyReadFilter& filter);

// One read of a DXF file into a drawing: checks the path, runs dxflib over the
// file with the read filter while the file is checked as it is read, and
// finishes the drawing through the read context. A refused file leaves the
// drawing as it was: what dxflib had made of it before the fault was found
// is erased again (KyReadRollback). A read that leaves entities of the file
// out of the drawing says so on the debugger output (IKyDxf::kReadLeftOut).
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
    // be made; nothing stays added then, and errorText says why.
    bool readDxf(KcDbDatabase* database, const char* fileName);
    // The path check: false, with the failure text, for an empty (or null)
    // path or no file there.
    bool checkFilePath(const char* fileName);

    // Why the last read was refused, in one line (UTF-8): the path failure,
    // or what is wrong with the file, led by the number of the line where
    // the fault is when there is one ("line 9: \"abc\" is not a group
    // code"). Empty when nothing was refused, or the parser could not be made.
    const KyStringA& errorText() const { return m_strError; }

private:
    void setError(const char* format, const char* argument);
    // Says on the debugger output what the read left out, when anything
    // (IKyDxf::kReadLeftOut).
    static void reportLeftOut(const char* fileName, const KyDxfInputCheck::EntityCounts& inFile,
                              const KyReadFilter& filter);
    // Keeps `failure` as the failure text; false.
    bool refuse(const std::string& failure);

    KyStringA m_strError;
};
