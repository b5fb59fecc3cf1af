#pragma once

#include <cstdint>

#include "KcDbAttributeDefinition.h"
#include "KcDbText.h"
#include "KyExport.h"
#include "KyStringVariable.h"

// The value of one attribute field of one block reference: a text whose
// string is the value, with the tag of its definition and the attribute
// flags (KcDbAttributeFlags). It lives in the database's object store, owned
// by the reference that lists it, and is kept in world coordinates: the
// reference carries it along when it moves. A new attribute is invisible.
// thread: the thread of its database.
class KYCAD_API KcDbAttribute : public KcDbText
{
    KCRX_DECLARE_MEMBERS(KcDbAttribute);

public:
    // Text defaults, empty tag, flags 0x01 (invisible).
    KcDbAttribute();
    // The text at `position` with `text`, the text style, height 3 and
    // rotation 0, and the tag when it is not empty; flags 0x01.
    KcDbAttribute(const KcGePoint3d& position, const char* text, const char* tag, KcDbObjectId textStyle);
    ~KcDbAttribute() override;

    // "" when empty. lifetime: until the tag changes.
    const char* tagConst() const;
    // A null or empty tag empties it. Asserts write access; 0.
    Kcad::ErrorStatus setTag(const char* tag);
    bool isInvisible() const;
    // Asserts write access; 0.
    Kcad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const;
    bool isVerifiable() const;
    bool isPreset() const;

    // The text's fields, then the tag, the flags and the ready-made render
    // data.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // False, nothing drawn, while invisible; otherwise the text's drawing.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // A copy outside any database, filed through a deep-clone filer; the
    // mapping gets this attribute with no copy id and no pending copy, and
    // the objects it refers to are deep-cloned into the mapping. 3001, no
    // copy, when the mapping already has this attribute; 6 when the class
    // makes nothing. lifetime of `clone`: owned by the caller.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;

private:
    KyStringVariable m_tag;
    uint8_t m_flags = KcDbAttributeFlags::kInvisible;
};

extern template class KcDbObjectPointerBase<KcDbAttribute>;
extern template class KcDbObjectPointer<KcDbAttribute>;
