#pragma once

#include <cstdint>
#include <vector>

#include "KcDbEntityImpExtentsCache.h"
#include "KcDbEntityImpODDrawing.h"
#include "KcDbMText.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyStringVariable.h"

class KcDbExtents;
class KcGeMatrix3d;
class KcGiWorldDraw;

// The implementation object of an MText: its fields and the runs its layout
// gave (KcDbMTextFragment), in layout order. Each kept run owns its points
// and strings; copies and assignments copy them.
//
// The update-fragments flag (bit 0x1000 of the flag word) says that the runs
// no longer match the fields and are to be laid out again before they are
// used: the constructor and every modified notification set it; a new
// layout, a transform of an MText with runs, a clone with runs and a close
// during a file plug-in's read clear it.
//
// The box of what the runs draw is kept (KcDbEntityImpExtentsCache) until the
// fields change (the modified notification), the runs do, or a font or a
// text style does (KyFontsGeneration).
class KYCAD_API KcDbMTextImp : public KcDbEntityImpODDrawing, public KcDbEntityImpExtentsCache
{
public:
    static constexpr uint16_t kUpTextFragment = 0x1000;

    explicit KcDbMTextImp(KcDbMText* mtext);
    KcDbMTextImp(const KcDbMTextImp& other);
    KcDbMTextImp& operator=(const KcDbMTextImp& other);
    ~KcDbMTextImp() override;

    // Appends a copy of `fragment` that owns its own points and strings; the
    // caller keeps (and frees) what it handed in.
    void AddTextFragment(const KcDbMTextFragment& fragment);
    // lifetime: until the fragments are cleared or laid out again.
    const std::vector<KcDbMTextFragment>& fragments() const { return m_fragments; }
    void clearFragments();
    // Frees and drops the fragments from index `count` on; none when there
    // are no more than `count`.
    void truncateFragments(size_t count);
    bool isEmptyTextFragment() const { return m_fragments.empty(); }
    // The first run's position, or the location when there is none.
    KcGePoint3d getOCSPostion() const;

    bool isUpTextFragment() const { return (flags() & kUpTextFragment) != 0; }
    void SetIsUpTextFragment(bool stale) { setFlags(kUpTextFragment, stale); }
    void seUpTextFragment(bool stale) { SetIsUpTextFragment(stale); }

    // Clears the entity's fragments, lays its contents out again with the
    // drawing code-page index `codePage` (0 takes the database's code page,
    // or the current drawing code page outside a database) and clears the
    // update-fragments flag. The layout's status: 0 laid out, -3 no run (and
    // no fragment). -3, changing nothing, for a null entity.
    static int RecomputeMText(KcDbMText* mtext, int codePage);

    // The location, the stored direction, the rotation, the width, the
    // height and every run's position, height and decoration points through
    // the matrix; the turn is the image of the X axis's angle about Z, the
    // scale its length. The runs' own directions stay: drawing turns them by
    // the rotation already. With runs the flag is cleared, without any it
    // stays. 0.
    Kcad::ErrorStatus InnerTransformBy(const KcGeMatrix3d& transform, KcDbMText* mtext);

    // ---- drawing, measuring and the text services ----
    // Each run as an MText primitive of the engine's geometry in its resolved
    // fonts, size and colour, with its under- and overline. Lays the runs
    // out first when they are stale, in the code page of the draw's traits.
    // False, drawing nothing, for a null draw or style id, a style that does
    // not open as a text style record, or a geometry that is not the
    // engine's; else true, also without runs. An MText whose normal is not
    // +Z draws its runs taken into the plane of the normal.
    bool worldDraw(KcGiWorldDraw* worldDraw, const KcDbObjectId& textStyleId, KcDbMText* mtext);
    // The XY box of every run measured in its resolved fonts, Z = 0. Empty
    // contents (or blanks only): the location when `locationWhenEmpty`
    // (0), else 291. 163 for a null or unusable style; 291 when no run is
    // measured. `textBox` non-zero trims the runs to their ink; with
    // `drawingCodePage` the runs are decoded from the drawing's code page.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId, int textBox,
                                     bool locationWhenEmpty, bool drawingCodePage) const;
    // The box of what worldDraw draws: the runs as measured (getGeomExtents
    // trimmed, the location for empty contents) together with every glyph
    // and under- and overline as the MText primitive draws it, descenders
    // included, in the plane of the normal. Stale runs of `mtext` (this
    // MText) are laid out first, as drawing does. The statuses of
    // getGeomExtents; 291 also when neither gives a box.
    Kcad::ErrorStatus getDrawnExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId, KcDbMText* mtext);
    // Replaces `texts` with the runs' texts in order ("" for a run without
    // text). True.
    bool getAllText(std::vector<KyStringA>& texts) const;
    // Compares the texts of this MText's and `other`'s runs, each joined in
    // layout order; a side whose runs are stale is laid out first. True when
    // they differ, and for a null `other`. Fonts, places and colours do not
    // count.
    bool compareContent(const KcDbMTextImp* other) const;
    // `contents` without its colour codes: a backslash and C or c, the digits,
    // signs and points after it and an optional semicolon. Two backslashes
    // are one literal backslash, so a C after them stays text; a backslash and
    // C at the very end are dropped and count as no code. True when a code
    // was removed; a null or empty input gives false and an empty output.
    static bool ModifyMtextColor(const char* contents, KyStringA& withoutColors);

    KcGePoint3d m_location;
    float m_direction[3] = {1.0f, 0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_width = 0.0f;
    float m_lineSpacingFactor = 1.0f;
    float m_textHeight = 1.0f;
    KyStringVariable m_contents;
    int8_t m_attachment = KcDbMText::kTopLeft;
    int8_t m_flowDirection = KcDbMText::kLtoR;
    int8_t m_lineSpacingStyle = KcDb::kAtLeast;

private:
    std::vector<KcDbMTextFragment> m_fragments;
};

// A scope over an MText implementation that changes nothing: it only holds
// the pointer it was given.
class KYCAD_API KcDbMTextImpTmpDisabledObjectCloseProc
{
public:
    explicit KcDbMTextImpTmpDisabledObjectCloseProc(KcDbMTextImp* imp) : m_imp(imp) {}
    KcDbMTextImpTmpDisabledObjectCloseProc(const KcDbMTextImpTmpDisabledObjectCloseProc&) = default;
    KcDbMTextImpTmpDisabledObjectCloseProc& operator=(const KcDbMTextImpTmpDisabledObjectCloseProc&) = default;
    virtual ~KcDbMTextImpTmpDisabledObjectCloseProc() = default;

private:
    KcDbMTextImp* m_imp;
};
