#pragma once

#include <cstddef>
#include <cstdint>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbLayerTableRecord;

// The three words the graphics pipeline reads straight from a layer while it
// draws: the colour's blue, green and red bytes with its alpha, the
// lineweight to draw (0 for the indirect values) and 1 while the layer is on.
struct KyLayerDisplayBlock
{
    uint8_t color[4];
    int32_t lineWeight;
    uint32_t on;
};
static_assert(sizeof(KyLayerDisplayBlock) == 12, "the display block is three 32-bit words");
static_assert(offsetof(KyLayerDisplayBlock, lineWeight) == 4, "display lineweight follows the colour");
static_assert(offsetof(KyLayerDisplayBlock, on) == 8, "display on follows the lineweight");

// The fields of a layer. The display block always follows the colour,
// lineweight and off bit, and stays at one address for the life of the
// object, because the graphics pipeline keeps that address.
class KYCAD_API KcDbLayerTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    static constexpr uint8_t kFrozen = 0x01;
    static constexpr uint8_t kOff = 0x02;
    static constexpr uint8_t kLocked = 0x04;

    explicit KcDbLayerTableRecordImp(KcDbLayerTableRecord* record);
    KcDbLayerTableRecordImp(const KcDbLayerTableRecordImp&) = default;
    KcDbLayerTableRecordImp& operator=(const KcDbLayerTableRecordImp&) = default;
    ~KcDbLayerTableRecordImp() override;

    uint8_t flags() const { return m_flags; }
    // Keeps the three state bits; display on follows the off bit.
    void setFlags(uint32_t flags);
    void setFlag(uint8_t bit, bool on);
    const KcCmColor& color() const { return m_color; }
    // By layer and by block become colour index 7.
    void setColor(const KcCmColor& color);
    KcDb::LineWeight lineWeight() const { return KcDb::LineWeight(m_lineWeight); }
    void setLineWeight(KcDb::LineWeight weight);
    KcDbObjectId linetype() const { return m_linetype; }
    void setLinetype(const KcDbObjectId& id) { m_linetype = id; }
    const KyStringA& text() const { return m_text; }
    void setText(const char* text) { m_text = text ? text : ""; }
    bool isPlottable() const { return m_plottable; }
    void setPlottable(bool plottable) { m_plottable = plottable; }

    // lifetime: as long as this object; the address never changes.
    const KyLayerDisplayBlock* displayColorRef() const { return &m_display; }
    const uint32_t* displayOnRef() const { return &m_display.on; }

private:
    uint8_t m_flags = 0;
    KcCmColor m_color;
    int32_t m_lineWeight = 0;
    KcDbObjectId m_linetype;
    KyStringA m_text;
    bool m_plottable = true;
    KyLayerDisplayBlock m_display{};
};
