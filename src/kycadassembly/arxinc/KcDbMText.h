#pragma once

#include <cstdint>
#include <vector>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyStringVariable.h"

namespace KcDb
{
// How the lines of an MText are spaced: at least the factor times the
// height, or exactly that.
enum LineSpacingStyle : int32_t
{
    kAtLeast = 1,
    kExactly = 2,
};
} // namespace KcDb

class KcDbMTextImp;

// One laid-out run of an MText, as the layout hands it to the entity. The
// layout owns the points and strings of the record it hands over; the copy
// the entity keeps owns its own (KcDbMTextImp::AddTextFragment). Bits 4 and
// 5 of the flags have no meaning here; they pass through files.
struct KcDbMTextFragment
{
    // Flag bits.
    static constexpr uint8_t kUnderline = 0x01;
    static constexpr uint8_t kOverline = 0x02;
    static constexpr uint8_t kBold = 0x04;
    static constexpr uint8_t kItalic = 0x08;

    // Four points, or null when neither line is on: the underline from point
    // 0 to point 1, the overline from point 2 to point 3.
    KcGePoint3d* decorationPoints = nullptr;
    // The origin of the run's baseline box, in world coordinates.
    KcGePoint3d location;
    // Zero-terminated texts, or null with a length of 0: the characters in
    // the drawing code page, the SHX font and big font files and the
    // TrueType face.
    char* text = nullptr;
    int32_t textLength = 0;
    char* fontFile = nullptr;
    int32_t fontFileLength = 0;
    char* bigFontFile = nullptr;
    int32_t bigFontFileLength = 0;
    char* typeface = nullptr;
    int32_t typefaceLength = 0;
    // The run's baseline direction; the layout leaves it zero, which counts
    // as the X axis (angle 0).
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float height = 0.0f;
    float widthFactor = 0.0f;
    // Radians.
    float obliqueAngle = 0.0f;
    KcCmColor color;
    uint8_t flags = 0;
};

// The multi-line formatted text entity: a format string placed at a location
// by an attachment point, with a reference width, text height, rotation,
// direction, flow direction and line spacing, and the runs its layout gave
// (KcDbMTextFragment), which drawing, extents, explode and files use. The
// fields live in KcDbMTextImp; angles, sizes and the direction are kept as
// 32-bit floats (setters narrow, getters widen).
//
// The runs are laid out again at their next use once the update-fragments
// flag is set (KcDbMTextImp::isUpTextFragment): every write through a
// setter sets it, by its modified notification; a setter under
// CDisableAssertWrite leaves it as it was.
// thread: the thread of its database.
class KYCAD_API KcDbMText : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbMText);

public:
    // Rows top, middle, bottom; columns left, centre, right.
    enum AttachmentPoint : int32_t
    {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9,
    };
    enum FlowDirection : int32_t
    {
        kLtoR = 1,
        kRtoL = 2,
        kTtoB = 3,
        kBtoT = 4,
        kByStyle = 5,
    };

    // Empty, at the origin, top left, height 1, line spacing factor 1 at
    // least, no width, direction X; the runs are to be laid out.
    KcDbMText();
    ~KcDbMText() override;

    // "" when empty.
    const char* contents() const;
    // A copy of the text; null or "" leaves it empty. 1.
    int setContents(const char* text);
    KcGePoint3d location() const;
    Kcad::ErrorStatus setLocation(const KcGePoint3d& location);
    double width() const;
    Kcad::ErrorStatus setWidth(double width);
    double textHeight() const;
    Kcad::ErrorStatus setTextHeight(double height);
    // Radians.
    double rotation() const;
    Kcad::ErrorStatus setRotation(double rotation);
    // The X axis turned by the rotation about the Z axis.
    KcGeVector3d direction() const;
    // The direction as it was set (and turned by transforms); the rotation
    // does not follow it.
    KcGeVector3d storedDirection() const;
    Kcad::ErrorStatus setDirection(const KcGeVector3d& direction);
    // Stored as a signed byte, unchecked.
    AttachmentPoint attachment() const;
    Kcad::ErrorStatus setAttachment(AttachmentPoint attachment);
    FlowDirection flowDirection() const;
    Kcad::ErrorStatus setFlowDirection(FlowDirection direction);
    double lineSpacingFactor() const;
    Kcad::ErrorStatus setLineSpacingFactor(double factor);
    KcDb::LineSpacingStyle lineSpacingStyle() const;
    Kcad::ErrorStatus setLineSpacingStyle(KcDb::LineSpacingStyle style);

    // Asserts write access and lays the runs out again in the drawing's code
    // page. 0.
    Kcad::ErrorStatus reCompute();
    // The runs' texts in layout order (KcDbMTextImp::getAllText). True.
    bool getAllText(std::vector<KyStringA>& texts) const;

    // A copy outside any database with the runs; a copy that has runs keeps
    // them as laid out.
    KcRxObject* clone() const override;
    // After the common entity fields: location, stored direction, rotation,
    // width, height, attachment, flow direction, contents, line spacing
    // factor and style; for the file, copy and deep-clone filers (and any
    // filer of type 11) then the number of runs and the runs; then the
    // ready-made render data. An MText of more than 32767 runs is written
    // with none and laid out again where it is read. Reading a negative
    // number of runs gives 360 with none kept; a run the filer cannot give
    // ends the reading with the filer's status. Reading leaves the
    // update-fragments flag as it was.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // KcDbEntity::deepClone; a copy that has runs keeps them as laid out. 3
    // when no copy is made.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;
    // The ready-made render data when held, else KcDbMTextImp::worldDraw with
    // the entity's text style. False without a world draw.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // Closed while a file plug-in reads (KySetCallReadOpt), the MText keeps
    // the runs the reader stored: the update-fragments flag is cleared.
    void objectClose(const KcDbObject* object) override;
    // Every write: the runs are to be laid out again.
    void modified(const KcDbObject* object) override;
    // The location, as the one grip. 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Grip 0 first in `indices` moves the whole MText by `offset`; other
    // grips and an empty list change nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // Both forms: the box of what the runs draw (KcDbMTextImp::getDrawnExtents:
    // the measured runs with every glyph as drawn, in the plane of the
    // normal; stale runs are laid out first; the location for empty
    // contents). The quick form (`useCache`) keeps it from one query to the
    // next until the MText, its runs, its style or a font changes; the exact
    // form measures it again and keeps that. `useCache` true: 291 for an
    // invisible MText, a null text style or contents of blanks only; with
    // ready-made render data the location plus and minus the text height in
    // X and Y, Z = 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // KcDbMTextImp::InnerTransformBy. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus InnerTransformBy(const KcGeMatrix3d& transform);
    // One left-bottom KcDbText per run (lays the runs out first when they
    // are stale), owned by the caller; 3 when there is none.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    // An MText offers no snap point: its grip is its handle. 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Mirrors the MText about the line first-second so that it stays
    // readable (Ky::mirrorMTextAboutLine). 3, changing nothing, when the two
    // points coincide within the global tolerance; else 0.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    // lifetime: as long as the MText.
    KcDbMTextImp* getKcDbMTextImp() const;
};

extern template class KcDbObjectPointerBase<KcDbMText>;
extern template class KcDbObjectPointer<KcDbMText>;
