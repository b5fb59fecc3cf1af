#pragma once

#include "KcDbObjectImp.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbRasterImageDef;

// The fields of a raster image definition: the name of its picture's file,
// in the local code page.
class KYCAD_API KcDbRasterImageDefImp : public KcDbObjectImp
{
public:
    explicit KcDbRasterImageDefImp(KcDbRasterImageDef* definition);
    ~KcDbRasterImageDefImp() override;

    // Null stores ""; 0.
    virtual Kcad::ErrorStatus setSourceFileName(const char* name);
    virtual const char* sourceFileName() const;

private:
    KyStringA m_sourceFileName;
};
