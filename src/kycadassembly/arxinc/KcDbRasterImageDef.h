#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"

// The least the copying of drawings needs of an image definition: the class
// itself, which marks the objects of a drawing's image dictionary ("ACAD_IMAGE_DICT")
// that a copy carries along. It has no fields of its own yet: the image file
// and its embedded data come with the raster images. thread: its database's.
class KYCAD_API KcDbRasterImageDef : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbRasterImageDef);

public:
    KcDbRasterImageDef();
    ~KcDbRasterImageDef() override;
};

extern template class KcDbObjectPointerBase<KcDbRasterImageDef>;
extern template class KcDbObjectPointer<KcDbRasterImageDef>;
