/*
 * Explicitly instantiates the object pointer templates for the base object and the system-variable
 * undo object, and supplies three helpers: one opens an object by id, and two convert between an
 * object id and the two-word ads_name form.
 */
#include "KcDbObjectPointer.h"

#include "KcDbSysVarUndoObject.h"
#include "KyIdList.h"

template class KcDbObjectPointerBase<KcDbObject>;
template class KcDbObjectPointer<KcDbObject>;
// Instantiated here rather than beside the class, which keeps its file to the
// undo object alone.
template class KcDbObjectPointerBase<KcDbSysVarUndoObject>;
template class KcDbObjectPointer<KcDbSysVarUndoObject>;

namespace Ky
{
// Clears the out pointer before delegating to KyIdList::OpenObject, so the caller never holds a
// value left over from an earlier call.
Kcad::ErrorStatus kcdbOpenKcDbObject(KcDbObject*& object, const KcDbObjectId& id, KcDb::OpenMode mode,
                                     bool openErased)
{
    object = nullptr;
    return KyIdList::OpenObject(id, mode, openErased, object);
}

Kcad::ErrorStatus kcdbGetAdsName(ads_name& name, const KcDbObjectId& id)
{
    // Splits the 64-bit old id into its low and high 32-bit halves. For example,
    // 0x0000000100000002 gives name[0] = 2 and name[1] = 1.
    const uint64_t value = uint64_t(id.asOldId());
    name[0] = int32_t(uint32_t(value & 0xffffffffu));
    name[1] = int32_t(uint32_t(value >> 32));
    return Kcad::eOk;
}

Kcad::ErrorStatus kcdbGetObjectId(KcDbObjectId& id, const ads_name name)
{
    // Reverses kcdbGetAdsName. Going through uint32_t keeps a negative name[0] from sign-extending
    // into the high word.
    const uint64_t value = uint64_t(uint32_t(name[0])) | (uint64_t(uint32_t(name[1])) << 32);
    id.setFromOldId(int64_t(value));
    return Kcad::eOk;
}
} // namespace Ky
