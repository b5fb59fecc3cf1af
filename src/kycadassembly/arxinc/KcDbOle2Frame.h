#pragma once

#include <cstdint>

#include "KcDbEntity.h"
#include "KcRectangle3d.h"
#include "KyExport.h"

class KcDbOle2FrameImp;

// An embedded OLE object shown in a frame rectangle: the bytes of its
// compound document, its frame and its link and type texts. The engine does
// not draw it; the document travels with the drawing as the object's inner
// binary data (the texts, frame and extra values are not filed). Getters
// assert read access, setters write access. thread: its database's.
class KYCAD_API KcDbOle2Frame : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbOle2Frame);

public:
    // No document, empty texts, a zero frame, himetric size 100 by 100.
    KcDbOle2Frame();
    ~KcDbOle2Frame() override;

    // After the common fields one byte (1), read and not kept.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // A new list with one entry naming the frame's own document, or null
    // without one. lifetime: the caller frees the list; the bytes stay the
    // frame's.
    KyInnerBinDataArray* GetInnerAryBinData() override;
    // The frame adopts the first block as its document and nulls it in the
    // list; the other blocks stay the caller's. Without a block the frame
    // has no document.
    void SetInnerAryBinData(void* blocks) override;
    // Draws nothing; true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

    // lifetime: until the text changes or the frame is deleted.
    const char* getUserType() const;
    const char* getLinkName() const;
    const char* getLinkPath() const;
    // Null counts as empty.
    void setUserType(const char* text);
    void setLinkName(const char* text);
    void setLinkPath(const char* text);
    // The four corners of the frame, as they were set.
    void position(KcRectangle3d& rectangle) const;
    void setPosition(const KcRectangle3d& rectangle);
    // A new C-heap copy for the caller (std::free) and its size; null and 0
    // without a document or when the copy cannot be made.
    void getCompoundDocument(uint8_t*& bytes, uint32_t& size) const;
    // Replaces the document by a copy of `size` bytes; 0 leaves none.
    void setCompoundDocument(const uint8_t* bytes, uint32_t size);
    uint32_t itemId() const;
    void setItemId(uint32_t id);
    uint16_t unhandled_himetricHeight() const;
    void unhandled_setHimetricSize(uint16_t width, uint16_t height);
    int32_t unhandled_unknown0() const;
    uint8_t unhandled_unknown1() const;
    uint8_t unhandled_unknown2() const;
    void unhandled_setUnknown(int32_t first, uint8_t second, uint8_t third);

    KcDbOle2FrameImp* getKcDbOle2FrameImp() const;
};
