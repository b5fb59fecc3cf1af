#pragma once

#include <cstdint>

#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbTextImp;

namespace KcDb
{
// How a text sits along its line: left, centred or right at the alignment
// point, fitted between the position and the alignment point by its height
// (aligned) or by its width factor (fit), or centred both ways (middle).
enum TextHorzMode : int8_t
{
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5,
};

// Where the alignment point lies across the text's line.
enum TextVertMode : int8_t
{
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3,
};
} // namespace KcDb

// A single line of text: a string placed by its position P and alignment
// point A, its horizontal and vertical modes, rotation, height, width factor
// and oblique angle, drawn with the fonts of the entity's text style. The
// fields live in KcDbTextImp; the numbers are kept as 32-bit floats.
//
// Most setters mark the text changed. Closing a changed text computes P (and
// for aligned and fit texts the height, width factor and rotation) from A,
// the modes and the measured text box, unless automatic alignment is off
// (KyTempForbiddenAutoKcDbTextAdjustAlignment). Only a left-baseline text is
// placed by P itself. P and A keep a Z coordinate in storage and in files,
// but the getters answer Z = 0 and the setters store X and Y only.
// thread: the thread of its database.
class KYCAD_API KcDbText : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbText);

public:
    // An empty text at the origin, left-aligned on its bottom line
    // (horizontal mode 0, vertical mode 1): height 1, width factor 1.
    KcDbText();
    // A changed text with P = A = (X, Y) of `position`, a copy of `text`, the
    // given height, rotation and text style, width factor 1 and the modes of
    // the empty text.
    KcDbText(const KcGePoint3d& position, const char* text, KcDbObjectId textStyle, double height,
             double rotation);
    ~KcDbText() override;

    // Every setter asserts write access and answers 0; all but setOblique
    // mark the text changed.
    KcGePoint3d position() const;
    Kcad::ErrorStatus setPosition(const KcGePoint3d& position);
    KcGePoint3d alignmentPoint() const;
    Kcad::ErrorStatus setAlignmentPoint(const KcGePoint3d& point);
    double height() const;
    Kcad::ErrorStatus setHeight(double height);
    double rotation() const;
    Kcad::ErrorStatus setRotation(double rotation);
    double oblique() const;
    Kcad::ErrorStatus setOblique(double oblique);
    double widthFactor() const;
    Kcad::ErrorStatus setWidthFactor(double widthFactor);
    KcDb::TextHorzMode horizontalMode() const;
    Kcad::ErrorStatus setHorizontalMode(KcDb::TextHorzMode mode);
    KcDb::TextVertMode verticalMode() const;
    Kcad::ErrorStatus setVerticalMode(KcDb::TextVertMode mode);
    // Written backwards / upside down.
    bool isMirroredInX() const;
    Kcad::ErrorStatus mirrorInX(bool mirrored);
    bool isMirroredInY() const;
    Kcad::ErrorStatus mirrorInY(bool mirrored);
    // The stored string, "" when empty. lifetime: until the string changes.
    const char* textStringConst() const;
    // A heap copy the caller frees (Ky::kcutDelString), or null when no copy
    // could be made.
    char* textString() const;
    // A null or empty text empties the string.
    Kcad::ErrorStatus setTextString(const char* text);
    // Asserts write access and sets or clears the changed mark; 0.
    Kcad::ErrorStatus recordGraphicsModified(bool modified);

    // Asserts write access, clears the changed mark and places the text from
    // its alignment point, modes and measured box, with the entity's text
    // style or else the current text style of `database` (null: the text's
    // own database). 3 when neither gives a style.
    virtual Kcad::ErrorStatus adjustAlignment(const KcDbDatabase* database = nullptr);

    // After the common entity fields: P, A, oblique, rotation, height, width
    // factor, the string, the modes in one byte (vertical in the high four
    // bits) and the flags byte. The attribute classes file the same through
    // subDwgInFields / subDwgOutFields.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    Kcad::ErrorStatus subDwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus subDwgOutFields(KcDbDwgFiler* filer) const;
    // One text primitive with the fonts of the text style, in the plane of
    // the entity's normal. False, nothing drawn, without a text style or with
    // one that does not open; true for an empty string.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The close hook: the entity's (the space's kept extents are dropped
    // after a write), then a changed text is placed again (see
    // adjustAlignment) while automatic alignment is on; the changed mark is
    // cleared either way.
    void objectClose(const KcDbObject* object) override;
    // Left baseline: P. Fit: A, then P. Other modes of the baseline and every
    // mode off it: A. Unknown horizontal modes of the baseline: none.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Moves the point the first index names by `offset` (index 0 of a text
    // off the baseline moves both points) and marks the text changed. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // Both forms: the box of what the text draws (KcDbTextImp::getDrawnExtents:
    // the text box with every glyph as drawn, rotated, slanted, mirrored,
    // fitted and aligned as the text is, in the plane of the normal), Z = 0.
    // The quick form (`useCache`) keeps it from one query to the next until
    // the text, its style or a font changes; the exact form measures it again
    // and keeps that. `useCache` false: 291 without a style that opens, for a
    // height of 0 or a string of blanks. `useCache` true: 291 without a style
    // id or for a string of blanks; where nothing is measured (no height, a
    // style that does not open) the anchor (A; P for a left-baseline text;
    // the middle of P and A for a fit text) plus and minus the height in X
    // and Y.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Every write drops the box getGeomExtents keeps.
    void modified(const KcDbObject* object) override;
    // P and A (X and Y, from Z = 0) through the matrix; the rotation turns
    // and the height scales with the image of the X axis. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // The insertion mode gives P (Z = 0); other modes nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Mirrors the text about the line first-second so that it stays readable
    // (Ky::mirrorTextAboutLine), and answers 0 whatever that reports; 3 when
    // the two points coincide.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    // lifetime: as long as the text.
    KcDbTextImp* getKcDbTextImp() const;

protected:
    // getGeomExtents of the text drawn with `string` in place of its own
    // (an attribute definition draws its tag).
    Kcad::ErrorStatus drawnExtents(const char* string, bool quick, KcDbExtents& extents) const;
};

extern template class KcDbObjectPointerBase<KcDbText>;
extern template class KcDbObjectPointer<KcDbText>;
