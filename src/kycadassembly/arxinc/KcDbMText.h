#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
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
// the entity keeps owns its own (KcDbMTextImp::AddTextFragment).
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
    // The start of the run's baseline, in world coordinates.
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
    // Left zero by the layout; the entity fills it.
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
// direction, flow direction and line spacing. The least the free MText
// function and the MText layout need: the entity keeps and files these
// values and keeps the fragments its layout gives (KcDbMTextImp); drawing,
// extents, grips and the filing of fragments come with the MText entity
// itself. Angles, sizes and the direction are kept as 32-bit floats (setters
// narrow, getters widen).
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
    // least, no width, direction X.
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
    // The direction as it was set; the rotation does not follow it.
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

    // After the common entity fields: location, direction, rotation, width,
    // height, attachment, flow direction, contents, line spacing factor and
    // style; for the file, copy and deep-clone filers then the number of laid
    // out runs, which is 0 here. Reading a drawing whose MText carries runs
    // gives 3: the runs cannot be read yet.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // Draws the kept fragments, each as a text primitive in its own fonts,
    // size and colour, with its under- and overline, in the plane of the
    // entity's normal (through the plane guard of the engine's world draw;
    // another world draw gets plane coordinates); an MText with contents
    // but no fragment is laid out first (the setters of this class, but for
    // setDirection, and reading drop the fragments). False without a world
    // draw.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

    KcDbMTextImp* getKcDbMTextImp() const;

private:
    KcGePoint3d m_location;
    float m_direction[3] = {1.0f, 0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_width = 0.0f;
    float m_lineSpacingFactor = 1.0f;
    float m_textHeight = 1.0f;
    KyStringVariable m_contents;
    int8_t m_attachment = kTopLeft;
    int8_t m_flowDirection = kLtoR;
    int8_t m_lineSpacingStyle = KcDb::kAtLeast;
};

extern template class KcDbObjectPointerBase<KcDbMText>;
extern template class KcDbObjectPointer<KcDbMText>;
