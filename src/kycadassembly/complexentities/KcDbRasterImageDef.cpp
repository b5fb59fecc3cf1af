/*
 * Holds the path of a picture file that placed images refer to by id, and can also carry the
 * picture itself as text in extended data. KcDbRasterImageDef asserts read or write access and
 * forwards the name to its Imp, which keeps it as a string and turns a null name into an empty
 * one. After the base object's fields, the record holds only that name.
 */
#include "KcDbRasterImageDef.h"

#include "KcDbDwgFiler.h"
#include "KcDbRasterImageDefImp.h"
#include "KcRxClass.h"

namespace
{
// The application under which a definition keeps its embedded picture.
const char kEmbeddedImageApp[] = "ky_image_base64";

KcRxObject* newRasterImageDef()
{
    return new KcDbRasterImageDef();
}
} // namespace

// Registers the class under KcDbObject, with newRasterImageDef as its factory.
KCRX_DEFINE_MEMBERS(KcDbRasterImageDef, "KcDbObject", &newRasterImageDef, true)

template class KcDbObjectPointerBase<KcDbRasterImageDef>;
// Instantiates the object pointer templates for this type in this file.
template class KcDbObjectPointer<KcDbRasterImageDef>;

KcDbRasterImageDef::KcDbRasterImageDef() : KcDbObject(new KcDbRasterImageDefImp(this)) {}

KcDbRasterImageDef::~KcDbRasterImageDef() = default;

Kcad::ErrorStatus KcDbRasterImageDef::setSourceFileName(const char* name)
{
    assertWriteEnabled();
    return getKcDbRasterImageDefImp()->setSourceFileName(name);
}

const char* KcDbRasterImageDef::sourceFileName() const
{
    assertReadEnabled();
    return getKcDbRasterImageDefImp()->sourceFileName();
}

KcDbRasterImageDefImp* KcDbRasterImageDef::getKcDbRasterImageDefImp() const
{
    return static_cast<KcDbRasterImageDefImp*>(getImpObject());
}

// The text goes into extended data under kEmbeddedImageApp, written in segments by the base
// helper. The result is that helper's flag.
bool KcDbRasterImageDef::setBase64String(const KyStringA& text)
{
    assertWriteEnabled();
    return SegmentedWritingStringxData(kEmbeddedImageApp, text.c_str());
}

bool KcDbRasterImageDef::getBase64String(KyStringA& text) const
{
    assertReadEnabled();
    return SegmentedReadStringxData(kEmbeddedImageApp, text);
}

Kcad::ErrorStatus KcDbRasterImageDef::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyStringA name;
    // The name is stored only if the read succeeds; the read's status is returned either way.
    const Kcad::ErrorStatus read = filer->readString(name);
    if (read == Kcad::eOk)
        getKcDbRasterImageDefImp()->setSourceFileName(name.c_str());
    return read;
}

Kcad::ErrorStatus KcDbRasterImageDef::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return filer->writeString(getKcDbRasterImageDefImp()->sourceFileName());
}

KcDbRasterImageDefImp::KcDbRasterImageDefImp(KcDbRasterImageDef* definition) : KcDbObjectImp(definition) {}

KcDbRasterImageDefImp::~KcDbRasterImageDefImp() = default;

Kcad::ErrorStatus KcDbRasterImageDefImp::setSourceFileName(const char* name)
{
    // A null name is stored as an empty string.
    m_sourceFileName = name ? name : "";
    return Kcad::eOk;
}

const char* KcDbRasterImageDefImp::sourceFileName() const
{
    return m_sourceFileName.c_str();
}
