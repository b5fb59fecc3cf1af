#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// The plain values of a text data record. Nothing in the engine reads them:
// the text primitive that takes a KcGiTextData draws nothing. A new record is
// all zero but its version, 1.
struct KYCAD_API KcGiTextDataImp
{
    KcGePoint3d position;
    KcGeVector3d normal;
    KcGeVector3d direction;
    double height = 0.0;
    double widthFactor = 0.0;
    double obliquingAngle = 0.0;
    int32_t horizontalMode = 0;
    int32_t verticalMode = 0;
    int32_t version = 1;
};

// A text given as a record of values, for geometries that take one. It owns
// its record; copies are not made, since two holders would free one record.
class KYCAD_API KcGiTextData
{
public:
    // A record in its initial state; null when it cannot be had.
    KcGiTextData();
    ~KcGiTextData();
    KcGiTextData(const KcGiTextData&) = delete;
    KcGiTextData& operator=(const KcGiTextData&) = delete;

private:
    KcGiTextDataImp* m_imp;
};
