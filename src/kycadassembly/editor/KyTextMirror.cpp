#include "KyTextMirror.h"

#include <cmath>
#include <memory>

#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbText.h"
#include "KcDbTextImp.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"

namespace
{
// Lengths up to this are zero.
constexpr double kNoLength = 1e-11;

// The reflection about the line through `through` with unit normal `normal`.
struct LineMirror
{
    KcGePoint3d through;
    KcGeVector3d normal;

    KcGePoint3d reflect(const KcGePoint3d& point) const
    {
        const double distance = (point - through).dotProduct(normal);
        return point - normal * (2.0 * distance);
    }
};

// In [0, 2pi): a whole turn is no turn.
double normalized(double angle)
{
    return KyT::NormalizeAngWithinTurn(angle);
}

// The reflection about the line through `first` and `second`, when they span
// a line; false when they coincide within kNoLength.
bool mirrorAboutLine(const KcGePoint3d& first, const KcGePoint3d& second, LineMirror& mirror)
{
    const KcGeVector3d along = second - first;
    const KcGeVector3d normal(-along.y, along.x, 0.0);
    const double normalLength = normal.length();
    if (normalLength <= kNoLength)
        return false;
    mirror = LineMirror{first, normal / normalLength};
    return true;
}

// Attachment points are numbered 1 to 9 by rows top to bottom, columns left
// to right.
int mtextAttachmentColumnSwapped(int attachment)
{
    if (attachment % 3 == 0)
        return attachment - 2;
    if (attachment % 3 == 1)
        return attachment + 2;
    return attachment;
}

int mtextAttachmentRowSwapped(int attachment)
{
    if (attachment < 4)
        return attachment + 6;
    if (attachment > 6)
        return attachment - 6;
    return attachment;
}
} // namespace

namespace Ky
{
Kcad::ErrorStatus mirrorTextAboutLine(const KcGePoint3d& first, const KcGePoint3d& second, KcDbText* text)
{
    if (!text)
        return Kcad::eInvalidInput;
    LineMirror mirror;
    if (!mirrorAboutLine(first, second, mirror))
        return Kcad::eOk;

    // The size of the text as it would be unturned: its text box, by which
    // it is aligned, not the ink it draws.
    std::unique_ptr<KcRxObject> copy(text->clone());
    KcDbText* unturned = KcDbText::cast(copy.get());
    if (!unturned)
        return Kcad::eOk;
    unturned->setRotation(0.0);
    KcDbExtents box;
    const Kcad::ErrorStatus measured =
        unturned->getKcDbTextImp()->getTextExtents(box, unturned->textStyle(), false, -1);
    if (measured != Kcad::eOk)
        return measured;
    const double width = box.maxPoint().x - box.minPoint().x;
    const double height = box.maxPoint().y - box.minPoint().y;

    const KcGePoint3d position = text->position();
    const KcGePoint3d alignment = text->alignmentPoint();
    const double rotation = normalized(text->rotation());
    const bool plain = text->horizontalMode() == KcDb::kTextLeft && text->verticalMode() == KcDb::kTextBase;

    KcGePoint3d newPosition = mirror.reflect(position);
    const KcGePoint3d tip(position.x + std::cos(rotation), position.y + std::sin(rotation), position.z);
    const KcGeVector3d runs = mirror.reflect(tip) - newPosition;
    double angle = 0.0;
    if (std::fabs(runs.x) > kNoLength || std::fabs(runs.y) > kNoLength) {
        angle = std::atan2(runs.y, runs.x);
        if (angle < 0.0)
            angle += KyMath::kTwoPi;
    }
    angle = normalized(angle);
    KcGePoint3d newAlignment = plain ? KcGePoint3d(0.0, 0.0, newPosition.z) : mirror.reflect(alignment);

    if (std::cos(angle) * std::cos(rotation) < 0.0) {
        // Read the other way, the text is turned round and starts at its far end.
        angle = normalized(angle + KyMath::kPi);
        KcGeVector3d shift(width * std::cos(angle), width * std::sin(angle), 0.0);
        if (text->isMirroredInY())
            shift = -shift;
        newPosition -= shift;
        if (!plain) {
            const int horizontal = text->horizontalMode();
            if (horizontal == KcDb::kTextLeft)
                newAlignment -= shift;
            else if (horizontal == KcDb::kTextRight || horizontal == KcDb::kTextAlign ||
                     horizontal == KcDb::kTextFit)
                newAlignment += shift;
        }
    } else {
        // Upside down after the reflection: the text moves across its line.
        const KcGeVector3d up(-std::sin(angle), std::cos(angle), 0.0);
        newPosition -= up * height;
        if (!plain) {
            const double across = 2.0 * (std::cos(rotation) * (alignment.y - position.y) -
                                         std::sin(rotation) * (alignment.x - position.x)) -
                                  height;
            newAlignment += up * across;
        }
    }
    text->setAlignmentPoint(newAlignment);
    text->setPosition(newPosition);
    text->setRotation(angle);
    return Kcad::eOk;
}

Kcad::ErrorStatus mirrorMTextAboutLine(const KcGePoint3d& first, const KcGePoint3d& second, KcDbMText* mtext)
{
    if (!mtext)
        return Kcad::eInvalidInput;
    LineMirror mirror;
    if (!mirrorAboutLine(first, second, mirror))
        return Kcad::eOk;
    const KcGePoint3d location = mtext->location();
    const KcGePoint3d newLocation = mirror.reflect(location);
    KcGeVector3d runs = mirror.reflect(location + mtext->direction()) - newLocation;
    int attachment = int(mtext->attachment());
    // Across a line nearer to vertical the text keeps running left to right
    // and swaps its left and right; across one nearer to horizontal it swaps
    // its top and bottom.
    if (std::fabs(mirror.normal.x) > std::fabs(mirror.normal.y)) {
        runs = -runs;
        attachment = mtextAttachmentColumnSwapped(attachment);
    } else {
        attachment = mtextAttachmentRowSwapped(attachment);
    }
    mtext->setLocation(newLocation);
    mtext->setRotation(normalized(std::atan2(runs.y, runs.x)));
    mtext->setAttachment(KcDbMText::AttachmentPoint(attachment));
    return Kcad::eOk;
}
} // namespace Ky
