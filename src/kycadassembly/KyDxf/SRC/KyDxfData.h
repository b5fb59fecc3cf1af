#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "KyStringA.h"

// Upper-cases the ASCII letters a to z of `text` in place; every other byte
// stays as it is.
void StringToUpper(KyStringA& text);

// The DXF group codes of header variables: the five the plug-in knows from
// the start, and the code of every variable met while reading a DXF file.
// Names are kept without "$", upper-cased; a default code wins over one read
// from a file, and among those read the last wins. The records stay while the
// plug-in is loaded.
// thread: any; each operation holds the object's own lock.
class KyDxfData
{
public:
    KyDxfData();
    virtual ~KyDxfData();
    KyDxfData(const KyDxfData&) = delete;
    KyDxfData& operator=(const KyDxfData&) = delete;

    // The plug-in's one table. lifetime: the loaded plug-in's.
    static KyDxfData& instance();

    // Adds CLAYER 8, CELTSCALE 40, CELTYPE 6, TEXTSTYLE 7 and CECOLOR 62; a
    // name already there keeps its code.
    void initDefaultCodes();
    // The code of `name` (no "$"; any case), default codes first; false, and
    // `code` unchanged, when the name has none.
    bool getGroupCode(const KyStringA& name, int& code) const;
    // Records the code a file gave `name`; a later call for the same name
    // replaces it. The default codes never change.
    void setGroupCode(const KyStringA& name, int code);
    // The codes recorded from files, and all of them replaced at once (a
    // refused read puts back what it found).
    std::map<KyStringA, int32_t> fileGroupCodes() const;
    void setFileGroupCodes(const std::map<KyStringA, int32_t>& codes);

private:
    mutable std::mutex m_lock;
    std::map<KyStringA, int32_t> m_defaultCodes;
    std::map<KyStringA, int32_t> m_fileCodes;
};
