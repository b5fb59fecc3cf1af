#pragma once

#include <vector>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbObject;

// Typed reads and writes of single values in an object's extended data, made
// on the stack for one call. An application's data is its segment: a 1001
// node with the name, then the data nodes. Codes are compared as 16-bit type
// codes and indices count from 0 among the nodes of one code. Null names and
// texts read as "". Writers leave the write assertion to the caller.
class KYCAD_API KyEntityxData
{
public:
    explicit KyEntityxData(KcDbObject* object);
    virtual ~KyEntityxData();
    KyEntityxData(const KyEntityxData&) = delete;
    KyEntityxData& operator=(const KyEntityxData&) = delete;

    // The application's segment, or all extended data joined for a null or
    // empty name; null when there is none. lifetime: owned by the caller
    // (Ky::kcutRelRb).
    resbuf* GetAppXData(const char* appName) const;

    // Only nodes whose value class suits the kind count: text 5005; long 5010,
    // or 5003 sign-extended; double 5001 or 5004; point 5002 or 5009. The
    // index when found, else the number of counted nodes minus one (the value
    // untouched).
    int GetxData(const char* appName, short code, long& value, int index) const;
    int GetxData(const char* appName, short code, double& value, int index) const;
    int GetxData(const char* appName, short code, KcGePoint3d& value, int index) const;
    int GetxData(const char* appName, short code, KyStringA& value, int index) const;

    // Writes the node of `code` numbered `index`, or the last one for a
    // negative index, after appending nodes of that code up to it (zero, or
    // "" for texts; one node for a negative index). False when the code's
    // value class does not suit the value or the object refuses the data.
    bool SetxData(const char* appName, short code, const char* text, int index);
    bool SetxData(const char* appName, short code, long value, int index);
    bool SetxData(const char* appName, short code, double value, int index);
    bool SetxData(const char* appName, short code, const KcGePoint3d& value, int index);

    // Removes each application whose name, upper-cased, equals the given one
    // upper-cased; `removed` receives their names as stored. A null or empty
    // name removes nothing. True.
    bool DeleteXData(const char* appName, std::vector<KyStringA>& removed);
    // `names` receives every application name in the order of the joined data.
    int GetAllAppName(std::vector<KyStringA>& names) const;

private:
    KcDbObject* m_object;
};
