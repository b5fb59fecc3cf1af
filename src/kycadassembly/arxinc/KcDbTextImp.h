#pragma once

#include <cstdint>

#include "KcDbEntityImpExtentsCache.h"
#include "KcDbEntityImpODDrawing.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyStringVariable.h"

class KcDbExtents;
class KcDbText;
class KcGiWorldDraw;

// The fields of a single-line text beside the common entity properties, and
// the computations behind it: the text box, the alignment adjustment, the
// drawing and the box of what it draws. A text read from an outside format
// may carry ready-made render data, which stands in for its drawing. Each
// reads the text style record of the id it is given. The box of what it
// draws is kept (KcDbEntityImpExtentsCache) until the text changes (the
// modified notification, a read, a new alignment) or a font or text style
// does (KyFontsGeneration).
//
// Notation: P position, A alignment point, H height, W width factor, R
// rotation; hm and vm the horizontal and vertical mode.
class KYCAD_API KcDbTextImp : public KcDbEntityImpODDrawing, public KcDbEntityImpExtentsCache
{
public:
    // Bits of m_flags.
    static constexpr uint8_t kMirroredInX = 0x01;
    static constexpr uint8_t kMirroredInY = 0x02;
    // The alignment is to be computed again.
    static constexpr uint8_t kChanged = 0x04;
    // Texts and the attributes made from them file their ready-made render
    // data from this entity file version on.
    static constexpr int kRenderDataFileVersion = 3;

    explicit KcDbTextImp(KcDbText* text);
    ~KcDbTextImp() override;

    // Whether `text` is null, empty or holds nothing but the blank (code 32):
    // such a text has no box.
    static bool blanksOnly(const char* text);

    // The box of the laid-out string with Z = 0. 291 for a height of 0, for
    // a string of blanks (unless `defaultBox`, which gives P..P and 0) and for
    // a style id that does not open as a text style record. A string the
    // measure cannot lay out gives P..P and 0. `defaultBox` also tells the
    // measure to trim the box to the glyphs; an `override` of 0 or 1 decides
    // that instead, -1 leaves it.
    Kcad::ErrorStatus getTextExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId, bool defaultBox,
                                     int override) const;
    // The box of what worldDraw draws for `string` in the plane of `normal`:
    // the text box (getTextExtents trimmed to the glyphs) together with
    // every glyph as the text primitive draws it, at the drawing's anchor,
    // with its mirror flags and decoded from `codePage` (the drawing's),
    // descenders and ascenders included. Z = 0 for +Z. The statuses of
    // getTextExtents.
    Kcad::ErrorStatus getDrawnExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId, const char* string,
                                      const KcGeVector3d& normal, int codePage) const;
    // Places the text from A, the modes, the measured box and the style's
    // metrics: P for every mode but left-baseline (which sets A to the
    // origin), and for aligned and fit texts the rotation and the height or
    // width factor too. An empty string, or an aligned or fit text whose two
    // points coincide, changes nothing. Does not touch the changed mark;
    // drops the kept box of what it draws.
    void adjustAlignment(const KcDbObjectId& textStyleId);
    // One text primitive, in the plane of `normal` about its anchor. False,
    // nothing drawn, for a null style id (with a message to the debugger
    // output) or one that does not open as a text style record; true for an
    // empty string; else the primitive's answer.
    bool worldDraw(KcGiWorldDraw* worldDraw, const KcDbObjectId& textStyleId, const KcGeVector3d& normal) const;

    // A null or empty text empties the string; sets the changed mark.
    void setTextString(const char* text);
    // Sets or clears bits of m_flags.
    void setFlag(uint8_t bits, bool on) { m_flags = uint8_t(on ? m_flags | bits : m_flags & ~bits); }
    bool isChanged() const { return (m_flags & kChanged) != 0; }
    void setChanged(bool changed) { setFlag(kChanged, changed); }
    bool isMirroredInX() const { return (m_flags & kMirroredInX) != 0; }
    bool isMirroredInY() const { return (m_flags & kMirroredInY) != 0; }

    KcGePoint3d m_position;
    KcGePoint3d m_alignmentPoint;
    KyStringVariable m_textString;
    float m_oblique = 0.0f;
    float m_rotation = 0.0f;
    float m_height = 1.0f;
    float m_widthFactor = 1.0f;
    int8_t m_horizontalMode = 0;
    int8_t m_verticalMode = 1;
    uint8_t m_flags = 0;
};
