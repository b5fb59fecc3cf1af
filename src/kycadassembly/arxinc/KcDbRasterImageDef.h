#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyStringA.h"

// The definition of a raster image: the name of the picture's file, and the
// picture itself when the drawing embeds it (base64 text in the extended
// data of "ky_image_base64"). The definitions of a drawing live in its image
// dictionary ("ACAD_IMAGE_DICT"), which a copy of the drawing carries along.
// The name lives in the implementation object (KcDbRasterImageDefImp).
// thread: its database's.
class KcDbRasterImageDefImp;

class KYCAD_API KcDbRasterImageDef : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbRasterImageDef);

public:
    KcDbRasterImageDef();
    ~KcDbRasterImageDef() override;

    // Stores the name (null: empty); 0.
    virtual Kcad::ErrorStatus setSourceFileName(const char* name);
    virtual const char* sourceFileName() const;
    // Stores the picture as embedded text; an empty text removes it. The
    // answer of the extended-data write.
    bool setBase64String(const KyStringA& text);
    // The embedded text; false, `text` left alone, when there is none.
    bool getBase64String(KyStringA& text) const;

    // The source file name after the object's own fields.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    KcDbRasterImageDefImp* getKcDbRasterImageDefImp() const;
};

extern template class KcDbObjectPointerBase<KcDbRasterImageDef>;
extern template class KcDbObjectPointer<KcDbRasterImageDef>;
