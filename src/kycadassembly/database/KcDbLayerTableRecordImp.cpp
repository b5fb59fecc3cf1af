/*
 * Keeps a layer record's values and a display copy of them in step, with each setter updating
 * both.
 */
#include "KcDbLayerTableRecordImp.h"

#include "KcDbLayerTableRecord.h"

KcDbLayerTableRecordImp::KcDbLayerTableRecordImp(KcDbLayerTableRecord* record) : KcDbSymbolTableRecordImp(record)
{
    KcCmColor white;
    white.setColorIndex(7);
    setColor(white);
    // Set after setColor, so the fourth display component of the default white is 255 instead of
    // what getN() gave.
    m_display.color[3] = 255;
    m_display.on = 1;
}

KcDbLayerTableRecordImp::~KcDbLayerTableRecordImp() = default;

void KcDbLayerTableRecordImp::setFlags(uint32_t flags)
{
    // Only the three known bits are kept. For example, kOff plus an unknown bit leaves m_flags as
    // kOff and sets display on to 0.
    m_flags = uint8_t(flags & (kFrozen | kOff | kLocked));
    m_display.on = (m_flags & kOff) ? 0 : 1;
}

void KcDbLayerTableRecordImp::setFlag(uint8_t bit, bool on)
{
    setFlags(on ? (m_flags | bit) : (m_flags & ~bit));
}

void KcDbLayerTableRecordImp::setColor(const KcCmColor& color)
{
    m_color = color;
    // A layer cannot take its color from a layer or a block, so those two become index 7.
    if (m_color.isByLayer() || m_color.isByBlock())
        m_color.setColorIndex(7);
    // The display color is stored as blue, green, red, then getN().
    m_display.color[0] = m_color.blue();
    m_display.color[1] = m_color.green();
    m_display.color[2] = m_color.red();
    m_display.color[3] = m_color.getN();
}

void KcDbLayerTableRecordImp::setLineWeight(KcDb::LineWeight weight)
{
    m_lineWeight = weight;
    // The stored weight keeps -1, -2 or -3; only the display copy gets 0 for them, and every other
    // value passes unchanged.
    m_display.lineWeight = (weight == -1 || weight == -2 || weight == -3) ? 0 : weight;
}
