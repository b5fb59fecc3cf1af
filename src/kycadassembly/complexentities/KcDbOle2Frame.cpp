/*
 * Keeps an embedded-document frame entity's data in a KcDbOle2FrameImp, which the constructor
 * creates and hands to the base entity. That data is a byte buffer, three text fields, a
 * rectangle, an item id and a few raw numbers. Each public accessor first checks read or write
 * access, then reaches the Imp through getKcDbOle2FrameImp. The Imp owns the buffer with malloc
 * and free: setDocument copies bytes in, adoptDocument takes over a buffer, getCompoundDocument
 * hands out a fresh copy, and the destructor frees it. Filing adds only one format byte after the
 * base entity fields.
 */
#include "KcDbOle2Frame.h"

#include <cstdlib>
#include <cstring>

#include "KcDbDwgFiler.h"
#include "KcDbOle2FrameImp.h"
#include "KcRxClass.h"

namespace
{
// Factory given to the class registration below, so the runtime can make an empty frame from its
// class description.
KcRxObject* newOle2Frame()
{
    return new KcDbOle2Frame();
}

// The one byte a frame files after the common fields.
constexpr uint8_t kOle2FrameFormat = 1;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbOle2Frame, "KcDbEntity", &newOle2Frame, true)

KcDbOle2Frame::KcDbOle2Frame() : KcDbEntity(new KcDbOle2FrameImp(this)) {}

KcDbOle2Frame::~KcDbOle2Frame() = default;

KcDbOle2FrameImp* KcDbOle2Frame::getKcDbOle2FrameImp() const
{
    // The cast holds only because the constructor above gives the base a KcDbOle2FrameImp.
    return static_cast<KcDbOle2FrameImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbOle2Frame::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    // The format byte follows the base fields and is written only when those succeeded.
    // dwgInFields reads it back from the same place.
    return status != Kcad::eOk ? status : filer->writeUInt8(kOle2FrameFormat);
}

Kcad::ErrorStatus KcDbOle2Frame::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    uint8_t format = 0;
    // The byte is read only to keep the stream in step, and its value is dropped. A base failure
    // returns before it is read.
    return status != Kcad::eOk ? status : filer->readUInt8(&format);
}

KyInnerBinDataArray* KcDbOle2Frame::GetInnerAryBinData()
{
    const KcDbOle2FrameImp* imp = getKcDbOle2FrameImp();
    // A null buffer or a zero size yields null rather than an empty array. Otherwise the one block
    // is built from the frame's own pointer and size, and the caller owns the new array.
    if (!imp->m_document || imp->m_documentSize == 0)
        return nullptr;
    return new KyInnerBinDataArray{{imp->m_document, imp->m_documentSize}};
}

void KcDbOle2Frame::SetInnerAryBinData(void* blocks)
{
    auto* list = static_cast<KyInnerBinDataArray*>(blocks);
    KcDbOle2FrameImp* imp = getKcDbOle2FrameImp();
    // A null or empty list clears the document, freeing the old buffer.
    if (!list || list->empty()) {
        imp->adoptDocument(nullptr, 0);
        return;
    }
    KyInnerBinData& first = list->front();
    // Only the first block is used. Its buffer is taken over and its entry is nulled below, so the
    // list's owner no longer refers to memory the frame will free. A null data pointer stores size
    // 0.
    imp->adoptDocument(first.data, first.data ? first.size : 0);
    first.data = nullptr;
    first.size = 0;
}

bool KcDbOle2Frame::worldDraw(KcGiWorldDraw*)
{
    // Draws nothing and reports success.
    return true;
}

const char* KcDbOle2Frame::getUserType() const
{
    assertReadEnabled();
    // The pointer stays valid only until the text is next set.
    return getKcDbOle2FrameImp()->m_userType.c_str();
}

const char* KcDbOle2Frame::getLinkName() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_linkName.c_str();
}

const char* KcDbOle2Frame::getLinkPath() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_linkPath.c_str();
}

void KcDbOle2Frame::setUserType(const char* text)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_userType = text;
}

void KcDbOle2Frame::setLinkName(const char* text)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_linkName = text;
}

void KcDbOle2Frame::setLinkPath(const char* text)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_linkPath = text;
}

void KcDbOle2Frame::position(KcRectangle3d& rectangle) const
{
    assertReadEnabled();
    rectangle = getKcDbOle2FrameImp()->m_position;
}

void KcDbOle2Frame::setPosition(const KcRectangle3d& rectangle)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_position = rectangle;
}

void KcDbOle2Frame::getCompoundDocument(uint8_t*& bytes, uint32_t& size) const
{
    assertReadEnabled();
    const KcDbOle2FrameImp* imp = getKcDbOle2FrameImp();
    // The outputs are reset first, so an empty frame or a failed malloc leaves null and 0. On
    // success the caller owns a malloc'd copy and must release it with std::free.
    bytes = nullptr;
    size = 0;
    if (!imp->m_document || imp->m_documentSize == 0)
        return;
    bytes = static_cast<uint8_t*>(std::malloc(imp->m_documentSize));
    if (!bytes)
        return;
    std::memcpy(bytes, imp->m_document, imp->m_documentSize);
    size = imp->m_documentSize;
}

void KcDbOle2Frame::setCompoundDocument(const uint8_t* bytes, uint32_t size)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->setDocument(bytes, size);
}

uint32_t KcDbOle2Frame::itemId() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_itemId;
}

void KcDbOle2Frame::setItemId(uint32_t id)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_itemId = id;
}

uint16_t KcDbOle2Frame::unhandled_himetricHeight() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_himetricHeight;
}

void KcDbOle2Frame::unhandled_setHimetricSize(uint16_t width, uint16_t height)
{
    assertWriteEnabled();
    getKcDbOle2FrameImp()->m_himetricWidth = width;
    getKcDbOle2FrameImp()->m_himetricHeight = height;
}

int32_t KcDbOle2Frame::unhandled_unknown0() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_unknown0;
}

uint8_t KcDbOle2Frame::unhandled_unknown1() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_unknown1;
}

uint8_t KcDbOle2Frame::unhandled_unknown2() const
{
    assertReadEnabled();
    return getKcDbOle2FrameImp()->m_unknown2;
}

void KcDbOle2Frame::unhandled_setUnknown(int32_t first, uint8_t second, uint8_t third)
{
    assertWriteEnabled();
    KcDbOle2FrameImp* imp = getKcDbOle2FrameImp();
    imp->m_unknown0 = first;
    imp->m_unknown1 = second;
    imp->m_unknown2 = third;
}

KcDbOle2FrameImp::KcDbOle2FrameImp(KcDbOle2Frame* frame) : KcDbEntityImp(frame) {}

KcDbOle2FrameImp::~KcDbOle2FrameImp()
{
    // The Imp owns the buffer. Freeing null does nothing, so an empty frame needs no check here.
    std::free(m_document);
}

void KcDbOle2FrameImp::setDocument(const uint8_t* bytes, uint32_t size)
{
    char* copy = nullptr;
    // Null bytes or size 0 clear the document: setDocument(p, 0) frees the old buffer and leaves
    // size 0. A failed malloc also clears it, because adoptDocument then gets null.
    if (bytes && size != 0) {
        copy = static_cast<char*>(std::malloc(size));
        if (copy)
            std::memcpy(copy, bytes, size);
    }
    adoptDocument(copy, copy ? size : 0);
}

void KcDbOle2FrameImp::adoptDocument(char* bytes, uint32_t size)
{
    // Adopting the buffer already held must not free it, so passing the held pointer back keeps
    // the document intact.
    if (bytes != m_document)
        std::free(m_document);
    m_document = bytes;
    // With a null buffer the size is forced to 0, so the pointer and size never disagree.
    m_documentSize = bytes ? size : 0;
}
