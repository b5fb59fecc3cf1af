#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "KcDbObjectId.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbLinetypeTableRecord;

// One element of a dash pattern: a plain dash (kind 1), a text dash (2) or a
// shape dash (3) with the placement of its text or shape.
struct KcDbLinetypeDash
{
    int32_t kind = 1;
    double length = 0.0;
    KyStringA text;
    KcDbObjectId style;
    double scale = 1.0;
    // Stored inverted: shapeIsUcsOrientedAt answers its negation.
    bool notUcsOriented = true;
    double rotation = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int16_t shapeNumber = 0;
};

// The part of a linetype the graphics pipeline reads straight through the
// address of its first field while it draws, in this order.
struct KyLinetypePattern
{
    bool simple = true;
    KyStringA comments = "Continuous";
    std::vector<KcDbLinetypeDash> dashes;
    double patternLength = 1.0;
    bool scaledToFit = false;
    bool dashesChanged = false;
};
static_assert(std::is_standard_layout<KyLinetypePattern>::value, "the pattern is read by address");
static_assert(offsetof(KyLinetypePattern, simple) == 0, "the simple flag leads the pattern");
static_assert(offsetof(KyLinetypePattern, comments) < offsetof(KyLinetypePattern, dashes) &&
                  offsetof(KyLinetypePattern, dashes) < offsetof(KyLinetypePattern, patternLength) &&
                  offsetof(KyLinetypePattern, patternLength) < offsetof(KyLinetypePattern, scaledToFit) &&
                  offsetof(KyLinetypePattern, scaledToFit) < offsetof(KyLinetypePattern, dashesChanged),
              "the pattern fields keep their order");

// The fields of a linetype. The pattern stays at one address for the life
// of the object, because the graphics pipeline keeps that address.
class KYCAD_API KcDbLinetypeTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    explicit KcDbLinetypeTableRecordImp(KcDbLinetypeTableRecord* record);
    KcDbLinetypeTableRecordImp(const KcDbLinetypeTableRecordImp&) = default;
    KcDbLinetypeTableRecordImp& operator=(const KcDbLinetypeTableRecordImp&) = default;
    ~KcDbLinetypeTableRecordImp() override;

    // 0 a dash pattern, 1 by layer, 2 by block, 3 continuous.
    int32_t linetypeKind() const { return m_kind; }
    void setLinetypeKind(int32_t kind) { m_kind = kind; }
    // Null unless the linetype is a dash pattern; otherwise the simple flag,
    // worked out again first when a dash changed. lifetime: as long as this
    // object; the address never changes.
    const bool* simpleDashFlag();

    KyLinetypePattern& pattern() { return m_pattern; }
    const KyLinetypePattern& pattern() const { return m_pattern; }
    // Null for an index outside the pattern.
    KcDbLinetypeDash* dashAt(int index);
    const KcDbLinetypeDash* dashAt(int index) const;

private:
    int32_t m_kind = 3;
    KyLinetypePattern m_pattern;
};
