#pragma once

#include "KyExport.h"
#include "KyStringA.h"

// A string that holds its text through one heap-allocated KyStringA; every
// MString owns its own copy.
class KYCAD_API MString
{
public:
    MString();
    MString(const MString& other);
    MString(const KyStringA& text);
    MString(const char* text);   // null gives an empty string
    ~MString();

    MString& operator=(const MString& other);
    MString& operator=(const KyStringA& text);
    MString& operator=(const char* text);

    operator KyStringA() const;
    operator const char*() const;
    const char* c_str() const;
    KyStringA& getData();
    const KyStringA& getData() const;

private:
    KyStringA* m_pData;
};
