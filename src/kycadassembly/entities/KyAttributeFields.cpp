/*
 * Files an attribute's tag as a string variable and its flag byte as a signed int8, reading them
 * back in that order and stopping at the first failing read.
 */
#include "entities/KyAttributeFields.h"

#include "KcDbDwgFiler.h"

namespace KyAttributeFields
{
void writeTagAndFlags(KcDbDwgFiler* filer, const KyStringVariable& tag, uint8_t flags)
{
    filer->writeStringVar(tag);
    filer->writeInt8(int8_t(flags));
}

Kcad::ErrorStatus readTagAndFlags(KcDbDwgFiler* filer, KyStringVariable& tag, uint8_t& flags)
{
    Kcad::ErrorStatus status = filer->readStringVar(tag);
    if (status != Kcad::eOk)
        return status;
    int8_t read = 0;
    status = filer->readInt8(&read);
    if (status == Kcad::eOk)
        flags = uint8_t(read);
    return status;
}
} // namespace KyAttributeFields
