#pragma once

#include <cstdint>

#include "KcDbEntityImp.h"
#include "KcRectangle3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbOle2Frame;

// The fields of an OLE frame: the embedded document (C-heap bytes it owns),
// its texts, the frame rectangle and the values it keeps for the host.
class KYCAD_API KcDbOle2FrameImp : public KcDbEntityImp
{
public:
    explicit KcDbOle2FrameImp(KcDbOle2Frame* frame);
    // Frees the document.
    ~KcDbOle2FrameImp() override;
    KcDbOle2FrameImp(const KcDbOle2FrameImp&) = delete;
    KcDbOle2FrameImp& operator=(const KcDbOle2FrameImp&) = delete;

    // Frees the document; with a size above 0 keeps a copy of the bytes (none
    // when the copy cannot be made).
    void setDocument(const uint8_t* bytes, uint32_t size);
    // Frees the document and takes `bytes` (C heap) as the new one.
    void adoptDocument(char* bytes, uint32_t size);

    uint32_t m_documentSize = 0;
    KyStringA m_userType;
    KyStringA m_linkName;
    KyStringA m_linkPath;
    KcRectangle3d m_position{};
    int32_t m_unknown0 = 0;
    uint32_t m_itemId = 0;
    char* m_document = nullptr;
    uint16_t m_himetricWidth = 100;
    uint16_t m_himetricHeight = 100;
    uint8_t m_unknown1 = 0;
    uint8_t m_unknown2 = 0;
};
