#pragma once

#include <map>
#include <string>

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDwgFiler;

// The named values of a custom entity: name (byte-wise order) to the owned
// resbuf chain stored under it.
typedef std::map<std::string, resbuf*> KcDbCustomValueMap;

// Typed access to a named-value map and its filing. Values are single
// resbuf nodes of the kinds 5001 (double), 5005 (text), 5009 (point) and
// 5010 (32-bit integer); the map owns every chain it holds. The Get and read
// operations answer false, leaving the out value alone, for a missing name or
// a value of another kind. thread: one caller at a time.
class KYCAD_API KcDbCustomEntityDwgFiler
{
public:
    // Works on `map` without owning it; null makes an empty map of its own.
    explicit KcDbCustomEntityDwgFiler(KcDbCustomValueMap* map = nullptr);
    // An owned map is released with its chains; a borrowed one is left.
    ~KcDbCustomEntityDwgFiler();
    KcDbCustomEntityDwgFiler(const KcDbCustomEntityDwgFiler&) = delete;
    KcDbCustomEntityDwgFiler& operator=(const KcDbCustomEntityDwgFiler&) = delete;

    // Lets go of the current map as the destructor does, then borrows `map`.
    void setMap(KcDbCustomValueMap* map);
    KcDbCustomValueMap* getMap() const { return m_map; }
    // Releases every chain and empties the map; the map stays.
    void clearEmptyMap();

    // The chain under the name, or null. lifetime: until the name is set again.
    const resbuf* GetValue(const KyStringA& name) const;
    // Decided by the value class of the first node's code (Ky::DXFToType).
    bool GetDouble(const KyStringA& name, double& value) const;
    bool GetLong(const KyStringA& name, int32_t& value) const;
    bool GetPoint(const KyStringA& name, KcGePoint3d& value) const;
    bool GetString(const KyStringA& name, KyStringA& value) const;
    // Store one new node of the kind under the name; true.
    bool SetDouble(const KyStringA& name, double value);
    bool SetLong(const KyStringA& name, int32_t value);
    bool SetPoint(const KyStringA& name, const KcGePoint3d& value);
    bool SetString(const KyStringA& name, const KyStringA& value);
    // The map takes the chain, releasing the one the name had; `chain` is
    // nulled. A null chain only releases the old one.
    void SetValue(const KyStringA& name, resbuf*& chain);

    // The same by zero-terminated name (null: the empty name).
    bool readDouble(const char* name, double& value) const;
    bool readLong(const char* name, int32_t& value) const;
    bool readString(const char* name, KyStringA& value) const;
    // True only when the first node's code itself is 5009.
    bool readPoint(const char* name, double& x, double& y, double& z) const;
    bool writeDouble(const char* name, double value);
    bool writeLong(const char* name, int32_t value);
    bool writeString(const char* name, const char* value);
    // A 5009 first node is overwritten in place; anything else is replaced.
    bool writePoint(const char* name, double x, double y, double z);

    // A 32-bit count, then per name: the name, the first node's code (32
    // bits) and its value for 5001, 5005, 5009, 5010 and -8000 (the handle
    // of the referenced object when it fits in 32 bits, else 0). 0, or the
    // first failing write.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    // Replaces the map's values with those read; -8000 comes back as 5010
    // and other codes are passed by. 360 for a negative count; the first
    // failing read stops it with its status.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);

private:
    void clearData();
    const resbuf* firstOfKind(const char* name, int kind) const;

    KcDbCustomValueMap* m_map;
    bool m_ownsMap;
};
