#pragma once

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

// The multi-line formatted text entity: a format string placed at a location
// by an attachment point, with a reference width, text height, rotation,
// direction, flow direction and line spacing. The least the free MText
// function needs: the entity keeps and files these values; laying out,
// drawing, extents and grips come with the MText entity itself. Angles, sizes
// and the direction are kept as 32-bit floats (setters narrow, getters widen).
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
