/*
 * Holds the filer type and the two version numbers fixed at construction and hands them back
 * unchanged. The default constructor makes a file filer at the current entity file version with
 * entity version 1. The big string, float and float-vector forms read and write through the
 * string, double and double-vector forms.
 */
#include "KcDbDwgFiler.h"

KCRX_DEFINE_MEMBERS(KcDbDwgFiler, "KcRxObject", nullptr, true)

KcDbDwgFiler::KcDbDwgFiler()
    : KcDbDwgFiler(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent, 1)
{
}

KcDbDwgFiler::KcDbDwgFiler(KcDb::FilerType filerType, KcDb::KcDbKyEntityFileVersion version,
                           int16_t entityVersion)
    : m_filerType(filerType), m_entityFileVersion(version), m_entityVersion(entityVersion)
{
}

KcDbDwgFiler::~KcDbDwgFiler() = default;

KcDb::FilerType KcDbDwgFiler::filerType() const
{
    return m_filerType;
}

KcDb::KcDbKyEntityFileVersion KcDbDwgFiler::getEntityFileVersion() const
{
    return m_entityFileVersion;
}

int16_t KcDbDwgFiler::getEntityVersion() const
{
    return m_entityVersion;
}

Kcad::ErrorStatus KcDbDwgFiler::readBigString(KyStringA& value)
{
    return readString(value);
}

Kcad::ErrorStatus KcDbDwgFiler::writeBigString(const KyStringA& value)
{
    return writeString(value);
}

// The double starts at 0.0, so a read that leaves it untouched yields 0; the status from readReal
// is passed on.
Kcad::ErrorStatus KcDbDwgFiler::readReal_p(float* value)
{
    double real = 0.0;
    const Kcad::ErrorStatus status = readReal(&real);
    if (value)
        *value = float(real);
    return status;
}

Kcad::ErrorStatus KcDbDwgFiler::writeReal_p(float value)
{
    return writeReal(double(value));
}

// Likewise, this yields a zero vector unless the read fills it, and the null check lets callers
// skip the value.
Kcad::ErrorStatus KcDbDwgFiler::readVector3d_p(KcGeVector3dFloat* value)
{
    KcGeVector3d vector(0.0, 0.0, 0.0);
    const Kcad::ErrorStatus status = readVector3d(&vector);
    if (value)
        *value = vector;
    return status;
}

Kcad::ErrorStatus KcDbDwgFiler::writeVector3d_p(const KcGeVector3dFloat& value)
{
    return writeVector3d(KcGeVector3d(value));
}
