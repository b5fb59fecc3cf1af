// KcDbMText's fields, record, copies, transform, grips, extents and explode,
// and KcDbMTextImp's run list (copy, add, truncate) and recompute. What the
// runs draw and measure lives in KcDbMTextDraw.cpp; the layout that makes
// them in fonts/KyMTextLayout.cpp (KyNewText::layoutMText).
//
// Every run owns its points and strings (mtextOwnedCopy, mtextFreeOwned): a
// run read from a record is copied into the list, then freed. The record is
// the fields, then, for file, copy and deep-clone filers (and type 11) only,
// the runs: a signed 16-bit count (0 when there are more than 32767, so the
// reader lays the text out again) and per run its fields, its flag bits in
// one byte in files and one field each elsewhere; the cached render data
// follows from entity file version 3. A change to the fields must leave
// the update-fragments flag set (the modified notification does it), so
// that the runs are laid out again before their next use.
#include "KcDbMText.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "ArxData.h"
#include "CCharCodePage.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbMTextImp.h"
#include "KcDbText.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyNewText.h"
#include "KyTextMirror.h"
#include "complexentities/KyMTextRuns.h"

namespace
{
// A zero-terminated copy of `length` characters, or null for none.
char* mtextCopyOfText(const char* text, int32_t length)
{
    // A null source or a length of zero or less gives null, never an empty string, and callers
    // take a null result as length 0.
    if (!text || length <= 0)
        return nullptr;
    // One extra char holds the terminator: a length of 3 allocates 4 and zeroes copy[3]. The
    // source itself needs no terminator, only `length` readable chars.
    char* copy = new char[size_t(length) + 1];
    std::memcpy(copy, text, size_t(length));
    copy[length] = '\0';
    return copy;
}

// `fragment` with its own points and strings.
KcDbMTextFragment mtextOwnedCopy(const KcDbMTextFragment& fragment)
{
    // This starts as a copy of every field, so the pointers are shared until each one is replaced
    // below. A string whose copy comes back null gets length 0.
    KcDbMTextFragment copy = fragment;
    if (fragment.decorationPoints) {
        copy.decorationPoints = new KcGePoint3d[4];
        for (int k = 0; k < 4; ++k)
            copy.decorationPoints[k] = fragment.decorationPoints[k];
    }
    copy.text = mtextCopyOfText(fragment.text, fragment.textLength);
    copy.textLength = copy.text ? fragment.textLength : 0;
    copy.fontFile = mtextCopyOfText(fragment.fontFile, fragment.fontFileLength);
    copy.fontFileLength = copy.fontFile ? fragment.fontFileLength : 0;
    copy.bigFontFile = mtextCopyOfText(fragment.bigFontFile, fragment.bigFontFileLength);
    copy.bigFontFileLength = copy.bigFontFile ? fragment.bigFontFileLength : 0;
    copy.typeface = mtextCopyOfText(fragment.typeface, fragment.typefaceLength);
    copy.typefaceLength = copy.typeface ? fragment.typefaceLength : 0;
    return copy;
}

// Frees what mtextOwnedCopy or readFragment allocated, then resets the run to a
// default-constructed one, the same state readFragment starts from.
void mtextFreeOwned(KcDbMTextFragment& fragment)
{
    delete[] fragment.decorationPoints;
    delete[] fragment.text;
    delete[] fragment.fontFile;
    delete[] fragment.bigFontFile;
    delete[] fragment.typeface;
    fragment = KcDbMTextFragment();
}

// This is the factory registered with the class below, so the runtime class system can create an
// empty MText by class.
KcRxObject* newMText()
{
    return new KcDbMText();
}

// An MText and its texts file their ready-made render data from this entity
// file version on.
constexpr int kMTextRenderDataFileVersion = 3;
// The count of runs is written unsigned and read signed: more than this are
// not written.
constexpr size_t kMostFiledRuns = 32767;
// The image of the X axis measures how a transform turns and scales an MText.
constexpr double kMTextProbeLength = 10.0;
// Exploded texts sit this many MText heights along their line from the run,
// and are this much narrower than the run.
constexpr double kExplodeShift = 0.2;
constexpr double kExplodeNarrowing = 0.975;

// The filers that carry the laid-out runs after the fields; a filer of type
// 11 carries them too.
bool mtextFilesRuns(KcDb::FilerType type)
{
    // Type 11 has no named enumerator here, so it is compared by value. dwgOutFields and
    // dwgInFields both ask this, which keeps the two sides agreeing on whether runs follow.
    constexpr KcDb::FilerType kType11 = KcDb::FilerType(11);
    return type == KcDb::kFileFiler || type == KcDb::kCopyFiler || type == KcDb::kDeepCloneFiler || type == kType11;
}

// A fragment text as a filer variable, borrowed for one write.
class MTextBorrowedString
{
public:
    MTextBorrowedString(char* text, int32_t length)
    {
        // The variable points at the caller's chars without copying them. A null text or a length
        // of zero or less is written as an empty variable.
        m_variable.m_pStr = text && length > 0 ? text : nullptr;
        m_variable.m_nLength = m_variable.m_pStr ? length : 0;
    }
    ~MTextBorrowedString()
    {
        // The destructor body runs before the member's own destructor, so the variable no longer
        // refers to the fragment's chars when it is destroyed.
        m_variable.m_pStr = nullptr;
        m_variable.m_nLength = 0;
    }
    // Copies are deleted so that no second object holds the same borrowed pointer.
    MTextBorrowedString(const MTextBorrowedString&) = delete;
    MTextBorrowedString& operator=(const MTextBorrowedString&) = delete;
    const KyStringVariable& variable() const { return m_variable; }

private:
    KyStringVariable m_variable;
};

void writeFragmentText(KcDbDwgFiler* filer, char* text, int32_t length)
{
    // The borrow lasts only for this one write, so the fragment keeps ownership of its text
    // throughout.
    const MTextBorrowedString borrowed(text, length);
    filer->writeStringVar(borrowed.variable());
}

// The reads of one record in order, stopping at the first that fails.
class MTextRecordReader
{
public:
    // Every read goes through operator(), which runs it only while all earlier reads returned eOk.
    // After a failure, later reads are skipped, their targets keep what they held, and status()
    // reports that first failure.
    explicit MTextRecordReader(KcDbDwgFiler* filer) : m_filer(filer) {}
    template <class Read>
    void operator()(Read read)
    {
        if (m_status == Kcad::eOk)
            m_status = read(m_filer);
    }
    void text(char*& text, int32_t& length)
    {
        KyStringVariable variable;
        (*this)([&](KcDbDwgFiler* filer) { return filer->readStringVar(variable); });
        // The fragment gets its own zero-terminated copy, so it does not depend on the local filer
        // variable, which ends with this call.
        text = mtextCopyOfText(variable.text(), variable.length());
        length = text ? variable.length() : 0;
    }
    void real(float& value)
    {
        (*this)([&](KcDbDwgFiler* filer) { return filer->readReal_p(&value); });
    }
    void point(KcGePoint3d& value)
    {
        (*this)([&](KcDbDwgFiler* filer) { return filer->readPoint3d(&value); });
    }
    void byte(int8_t& value)
    {
        (*this)([&](KcDbDwgFiler* filer) { return filer->readInt8(&value); });
    }
    Kcad::ErrorStatus status() const { return m_status; }

private:
    KcDbDwgFiler* m_filer;
    Kcad::ErrorStatus m_status = Kcad::eOk;
};

uint8_t bitIf(bool on, uint8_t bit)
{
    // Returns `bit` when `on` and zero otherwise; flag bytes are built by or-ing these terms.
    return on ? bit : uint8_t(0);
}

// Flag bits 4 and 5 of a run only pass through files.
constexpr uint8_t kRunPassedBit4 = 0x10;
constexpr uint8_t kRunPassedBit5 = 0x20;

void writeFragment(KcDbDwgFiler* filer, const KcDbMTextFragment& fragment)
{
    // The file filer packs the six flag bits into one byte after the typeface. Every other filer
    // writes four bytes before the band points and two booleans after the typeface. readFragment
    // keys on the same test, so both orders must change together.
    const bool fileForm = filer->filerType() == KcDb::kFileFiler;
    filer->writePoint3d(fragment.location);
    // readFragment reads this vector and discards it. The slot must stay so that the fields after
    // it line up.
    filer->writeVector3d(KcGeVector3d(0.0, 0.0, 0.0));
    filer->writeVector3d(KcGeVector3d(fragment.direction[0], fragment.direction[1], fragment.direction[2]));
    writeFragmentText(filer, fragment.text, fragment.textLength);
    writeFragmentText(filer, fragment.fontFile, fragment.fontFileLength);
    writeFragmentText(filer, fragment.bigFontFile, fragment.bigFontFileLength);
    // This point is likewise read and discarded on the way in.
    filer->writePoint3d(KcGePoint3d(0.0, 0.0, 0.0));
    filer->writeReal_p(fragment.height);
    filer->writeReal_p(fragment.widthFactor);
    filer->writeReal_p(fragment.obliqueAngle);
    // This real is read into a discarded local by readFragment.
    filer->writeReal(1.0);
    filer->writeColor(fragment.color);
    const uint8_t flags = fragment.flags;
    const bool underline = (flags & KcDbMTextFragment::kUnderline) != 0;
    const bool overline = (flags & KcDbMTextFragment::kOverline) != 0;
    const bool bold = (flags & KcDbMTextFragment::kBold) != 0;
    const bool italic = (flags & KcDbMTextFragment::kItalic) != 0;
    if (!fileForm) {
        filer->writeInt8(int8_t((flags & kRunPassedBit4) != 0));
        filer->writeInt8(int8_t((flags & kRunPassedBit5) != 0));
        filer->writeInt8(int8_t(underline));
        filer->writeInt8(int8_t(overline));
    }
    // Four points are always written, and a run without decoration points writes the origin four
    // times. The reader keeps them only when underline or overline is set.
    for (int k = 0; k < 4; ++k)
        filer->writePoint3d(fragment.decorationPoints ? fragment.decorationPoints[k] : KcGePoint3d(0.0, 0.0, 0.0));
    writeFragmentText(filer, fragment.typeface, fragment.typefaceLength);
    if (fileForm) {
        // Bits 0x01 to 0x20 hold passed bit 4, passed bit 5, underline, overline, bold and italic.
        // An underlined bold run packs to 0x04 | 0x10 = 0x14.
        const uint8_t packed = uint8_t(bitIf((flags & kRunPassedBit4) != 0, 0x01) |
                                       bitIf((flags & kRunPassedBit5) != 0, 0x02) | bitIf(underline, 0x04) |
                                       bitIf(overline, 0x08) | bitIf(bold, 0x10) | bitIf(italic, 0x20));
        filer->writeInt8(int8_t(packed));
    } else {
        filer->writeBoolean(bold);
        filer->writeBoolean(italic);
    }
}

// One record into `fragment` (which then owns its points and strings); the
// status of the first read that failed, or eOk.
Kcad::ErrorStatus readFragment(KcDbDwgFiler* filer, KcDbMTextFragment& fragment)
{
    // Mirrors writeFragment slot for slot. The discarded vector, point and real are read only to
    // stay in step.
    const bool fileForm = filer->filerType() == KcDb::kFileFiler;
    MTextRecordReader read(filer);
    KcGeVector3d ignoredVector;
    KcGeVector3d direction;
    KcGePoint3d ignoredPoint;
    double ignoredReal = 0.0;
    read.point(fragment.location);
    read([&](KcDbDwgFiler* f) { return f->readVector3d(&ignoredVector); });
    read([&](KcDbDwgFiler* f) { return f->readVector3d(&direction); });
    // The direction is held as floats, so the doubles read are narrowed.
    fragment.direction[0] = float(direction.x);
    fragment.direction[1] = float(direction.y);
    fragment.direction[2] = float(direction.z);
    read.text(fragment.text, fragment.textLength);
    read.text(fragment.fontFile, fragment.fontFileLength);
    read.text(fragment.bigFontFile, fragment.bigFontFileLength);
    read.point(ignoredPoint);
    read.real(fragment.height);
    read.real(fragment.widthFactor);
    read.real(fragment.obliqueAngle);
    read([&](KcDbDwgFiler* f) { return f->readReal(&ignoredReal); });
    read([&](KcDbDwgFiler* f) { return f->readColor(fragment.color); });
    // The switches are ordered passed bit 4, passed bit 5, underline, overline. Non-file filers
    // fill them from four bytes here; the file filer fills them from the packed byte below.
    int8_t switches[4] = {0, 0, 0, 0};
    if (!fileForm)
        for (int8_t& value : switches)
            read.byte(value);
    // The band is read into a local, because the fragment gets points only for underline or
    // overline.
    KcGePoint3d band[4];
    for (KcGePoint3d& point : band)
        read.point(point);
    read.text(fragment.typeface, fragment.typefaceLength);
    bool bold = false;
    bool italic = false;
    if (fileForm) {
        int8_t packed = 0;
        read.byte(packed);
        const uint8_t bits = uint8_t(packed);
        // Unpacks the layout writeFragment packs: 0x14 gives underline and bold.
        switches[0] = int8_t((bits & 0x01) != 0);
        switches[1] = int8_t((bits & 0x02) != 0);
        switches[2] = int8_t((bits & 0x04) != 0);
        switches[3] = int8_t((bits & 0x08) != 0);
        bold = (bits & 0x10) != 0;
        italic = (bits & 0x20) != 0;
    } else {
        read([&](KcDbDwgFiler* f) { return f->readBoolean(&bold); });
        read([&](KcDbDwgFiler* f) { return f->readBoolean(&italic); });
    }
    // The in-memory flags are rebuilt from the switches whichever form was read. A switch counts
    // as on when it is nonzero, so a byte of 2 acts like 1.
    fragment.flags = uint8_t(bitIf(switches[0] != 0, kRunPassedBit4) | bitIf(switches[1] != 0, kRunPassedBit5) |
                             bitIf(switches[2] != 0, KcDbMTextFragment::kUnderline) |
                             bitIf(switches[3] != 0, KcDbMTextFragment::kOverline) |
                             bitIf(bold, KcDbMTextFragment::kBold) | bitIf(italic, KcDbMTextFragment::kItalic));
    // Decoration points are allocated only here. If an earlier read failed, the caller still frees
    // them with mtextFreeOwned.
    if (switches[2] != 0 || switches[3] != 0) {
        fragment.decorationPoints = new KcGePoint3d[4];
        for (int k = 0; k < 4; ++k)
            fragment.decorationPoints[k] = band[k];
    }
    // Returns the first failed read. The fragment may then hold partial strings, which the caller
    // frees.
    return read.status();
}

} // namespace

// Registers KcDbMText under the class named as its parent, with newMText as its factory.
KCRX_DEFINE_MEMBERS(KcDbMText, "KcDbEntity", &newMText, true)

template class KcDbObjectPointerBase<KcDbMText>;
// Explicit instantiations of the object pointer templates for KcDbMText.
template class KcDbObjectPointer<KcDbMText>;

KcDbMTextImp::KcDbMTextImp(KcDbMText* mtext) : KcDbEntityImpODDrawing(mtext)
{
    // A new MText has no runs yet, so it starts with the update-fragments flag set and is laid out
    // before its first use.
    SetIsUpTextFragment(true);
}

// Copies every field and deep-copies each run, so the two MTexts own separate points and strings.
// The extents cache is copied along with the bases.
KcDbMTextImp::KcDbMTextImp(const KcDbMTextImp& other)
    : KcDbEntityImpODDrawing(other), KcDbEntityImpExtentsCache(other), m_location(other.m_location),
      m_rotation(other.m_rotation),
      m_width(other.m_width), m_lineSpacingFactor(other.m_lineSpacingFactor), m_textHeight(other.m_textHeight),
      m_contents(other.m_contents), m_attachment(other.m_attachment), m_flowDirection(other.m_flowDirection),
      m_lineSpacingStyle(other.m_lineSpacingStyle)
{
    // The direction is a three-float array and is copied as raw bytes.
    std::memcpy(m_direction, other.m_direction, sizeof(m_direction));
    for (const KcDbMTextFragment& fragment : other.m_fragments)
        m_fragments.push_back(mtextOwnedCopy(fragment));
}

KcDbMTextImp& KcDbMTextImp::operator=(const KcDbMTextImp& other)
{
    // Without this check, clearFragments would free the very runs that are about to be copied.
    if (this == &other)
        return *this;
    KcDbEntityImpODDrawing::operator=(other);
    m_location = other.m_location;
    std::memcpy(m_direction, other.m_direction, sizeof(m_direction));
    m_rotation = other.m_rotation;
    m_width = other.m_width;
    m_lineSpacingFactor = other.m_lineSpacingFactor;
    m_textHeight = other.m_textHeight;
    m_contents = other.m_contents;
    m_attachment = other.m_attachment;
    m_flowDirection = other.m_flowDirection;
    m_lineSpacingStyle = other.m_lineSpacingStyle;
    // The old runs are freed and the cached box dropped before the new runs come in, because the
    // cached box described the old text.
    clearFragments();
    ExtentsCache_clear();
    for (const KcDbMTextFragment& fragment : other.m_fragments)
        m_fragments.push_back(mtextOwnedCopy(fragment));
    return *this;
}

KcDbMTextImp::~KcDbMTextImp()
{
    // Frees the points and strings that every run owns.
    clearFragments();
}

void KcDbMTextImp::AddTextFragment(const KcDbMTextFragment& fragment)
{
    // Any added run changes what the MText measures, so the cached extents are dropped first. The
    // list stores an owned copy, and `fragment` stays with the caller.
    ExtentsCache_clear();
    m_fragments.push_back(mtextOwnedCopy(fragment));
}

void KcDbMTextImp::clearFragments()
{
    truncateFragments(0);
}

void KcDbMTextImp::truncateFragments(size_t count)
{
    // A count at or above the size changes nothing and keeps the cache. With five runs and a count
    // of 2, runs 2 to 4 are freed and the list shrinks to two.
    if (count >= m_fragments.size())
        return;
    ExtentsCache_clear();
    for (size_t i = count; i < m_fragments.size(); ++i)
        mtextFreeOwned(m_fragments[i]);
    m_fragments.resize(count);
}

KcGePoint3d KcDbMTextImp::getOCSPostion() const
{
    // Gives the first run's location once the text is laid out, and the stored location otherwise.
    return m_fragments.empty() ? m_location : m_fragments.front().location;
}

int KcDbMTextImp::RecomputeMText(KcDbMText* mtext, int codePage)
{
    // A null MText gives -3 and nothing is touched.
    if (!mtext)
        return -3;
    KcDbMTextImp* imp = mtext->getKcDbMTextImp();
    // The old runs are freed first so that the layout starts from an empty list.
    imp->clearFragments();
    // A code page of zero asks for the drawing's own code page, or the current index when the
    // MText is in no database.
    if (codePage == 0)
        codePage = mtext->database() ? mtext->database()->getCodePage() : CCharCodePage::kCurrentIndex;
    const int status = KyNewText::layoutMText(mtext, codePage);
    // The flag is cleared whatever status the layout returns; that status only goes back to the
    // caller.
    imp->SetIsUpTextFragment(false);
    return status;
}

Kcad::ErrorStatus KcDbMTextImp::InnerTransformBy(const KcGeMatrix3d& transform, KcDbMText*)
{
    ExtentsCache_clear();
    KcGePoint3d origin = KcGePoint3d::kOrigin;
    // A 10-unit probe along X shows how the matrix turns and scales. A 90° turn with scale 2 sends
    // (10,0,0) to (0,20,0), which gives a turn of π/2 and a scale of 2.
    KcGePoint3d probe(kMTextProbeLength, 0.0, 0.0);
    origin.transformBy(transform);
    probe.transformBy(transform);
    const KcGeVector3d image = probe - origin;
    // Measured about -Z from the image to X, this is the counterclockwise angle of the image from
    // X seen from +Z. An image of (0,-10,0) gives 3π/2.
    const double turn = image.angleTo(KcGeVector3d::kXAxis, -KcGeVector3d::kZAxis);
    const double scale = image.length() / kMTextProbeLength;

    m_location.transformBy(transform);
    const KcGeVector3d stored(m_direction[0], m_direction[1], m_direction[2]);
    // A zero stored direction counts as angle 0. A stored (0,1,0) turned by π/2 becomes about
    // (-1,0,0), and the result is always a unit vector in the XY plane.
    const double storedAngle =
        stored.isZeroLength() ? 0.0 : KcGeVector3d::kXAxis.angleTo(stored, KcGeVector3d::kZAxis);
    const double turned = storedAngle + turn;
    m_direction[0] = float(std::cos(turned));
    m_direction[1] = float(std::sin(turned));
    m_direction[2] = 0.0f;
    m_rotation = float(m_rotation + turn);
    m_width = float(m_width * scale);
    m_textHeight = float(m_textHeight * scale);
    // Run heights follow the scale. Run width factors and oblique angles are left as they are.
    for (KcDbMTextFragment& fragment : m_fragments) {
        fragment.location.transformBy(transform);
        fragment.height = float(fragment.height * scale);
        if (fragment.decorationPoints)
            for (int k = 0; k < 4; ++k)
                fragment.decorationPoints[k].transformBy(transform);
    }
    // The transformed runs are kept as current rather than laid out again. With no runs, the flag
    // stays as it was.
    if (!m_fragments.empty())
        SetIsUpTextFragment(false);
    return Kcad::eOk;
}

// The implementation object is created here and handed to the entity base; getKcDbMTextImp casts
// getImpObject() back to it.
KcDbMText::KcDbMText() : KcDbEntity(new KcDbMTextImp(this)) {}

KcDbMText::~KcDbMText() = default;

KcDbMTextImp* KcDbMText::getKcDbMTextImp() const
{
    // The static_cast relies on the constructor having supplied a KcDbMTextImp.
    return static_cast<KcDbMTextImp*>(getImpObject());
}

const char* KcDbMText::contents() const
{
    assertReadEnabled();
    const KyStringVariable& contents = getKcDbMTextImp()->m_contents;
    // An empty variable gives an empty string, so callers never receive null.
    return contents.isEmpty() ? "" : contents.text();
}

int KcDbMText::setContents(const char* text)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_contents.assign(text);
    // Returns 1 on every call.
    return 1;
}

KcGePoint3d KcDbMText::location() const
{
    assertReadEnabled();
    return getKcDbMTextImp()->m_location;
}

Kcad::ErrorStatus KcDbMText::setLocation(const KcGePoint3d& location)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_location = location;
    return Kcad::eOk;
}

double KcDbMText::width() const
{
    assertReadEnabled();
    return getKcDbMTextImp()->m_width;
}

Kcad::ErrorStatus KcDbMText::setWidth(double width)
{
    assertWriteEnabled();
    // Width, height, rotation and line spacing factor are stored as floats, so the double given is
    // narrowed.
    getKcDbMTextImp()->m_width = float(width);
    return Kcad::eOk;
}

double KcDbMText::textHeight() const
{
    assertReadEnabled();
    return getKcDbMTextImp()->m_textHeight;
}

Kcad::ErrorStatus KcDbMText::setTextHeight(double height)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_textHeight = float(height);
    return Kcad::eOk;
}

double KcDbMText::rotation() const
{
    assertReadEnabled();
    return getKcDbMTextImp()->m_rotation;
}

Kcad::ErrorStatus KcDbMText::setRotation(double rotation)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_rotation = float(rotation);
    return Kcad::eOk;
}

KcGeVector3d KcDbMText::direction() const
{
    assertReadEnabled();
    // The result is derived from the rotation, not from the stored direction: a rotation of π/2
    // gives about (0,1,0). storedDirection returns the separate vector that setDirection and
    // transforms set.
    const double rotation = getKcDbMTextImp()->m_rotation;
    return KcGeVector3d(std::cos(rotation), std::sin(rotation), 0.0);
}

KcGeVector3d KcDbMText::storedDirection() const
{
    assertReadEnabled();
    const float* direction = getKcDbMTextImp()->m_direction;
    return KcGeVector3d(direction[0], direction[1], direction[2]);
}

Kcad::ErrorStatus KcDbMText::setDirection(const KcGeVector3d& direction)
{
    assertWriteEnabled();
    float* stored = getKcDbMTextImp()->m_direction;
    stored[0] = float(direction.x);
    stored[1] = float(direction.y);
    stored[2] = float(direction.z);
    return Kcad::eOk;
}

KcDbMText::AttachmentPoint KcDbMText::attachment() const
{
    assertReadEnabled();
    // Attachment, flow direction and line spacing style are each held in one signed byte and cast
    // back to their enums on read.
    return AttachmentPoint(getKcDbMTextImp()->m_attachment);
}

Kcad::ErrorStatus KcDbMText::setAttachment(AttachmentPoint attachment)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_attachment = int8_t(attachment);
    return Kcad::eOk;
}

KcDbMText::FlowDirection KcDbMText::flowDirection() const
{
    assertReadEnabled();
    return FlowDirection(getKcDbMTextImp()->m_flowDirection);
}

Kcad::ErrorStatus KcDbMText::setFlowDirection(FlowDirection direction)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_flowDirection = int8_t(direction);
    return Kcad::eOk;
}

double KcDbMText::lineSpacingFactor() const
{
    assertReadEnabled();
    return getKcDbMTextImp()->m_lineSpacingFactor;
}

Kcad::ErrorStatus KcDbMText::setLineSpacingFactor(double factor)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_lineSpacingFactor = float(factor);
    return Kcad::eOk;
}

KcDb::LineSpacingStyle KcDbMText::lineSpacingStyle() const
{
    assertReadEnabled();
    return KcDb::LineSpacingStyle(getKcDbMTextImp()->m_lineSpacingStyle);
}

Kcad::ErrorStatus KcDbMText::setLineSpacingStyle(KcDb::LineSpacingStyle style)
{
    assertWriteEnabled();
    getKcDbMTextImp()->m_lineSpacingStyle = int8_t(style);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::reCompute()
{
    assertWriteEnabled();
    // Lays the text out with code page 0, that is, the drawing's own. The layout's status is not
    // passed on.
    KcDbMTextImp::RecomputeMText(this, 0);
    return Kcad::eOk;
}

bool KcDbMText::getAllText(std::vector<KyStringA>& texts) const
{
    assertReadEnabled();
    return getKcDbMTextImp()->getAllText(texts);
}

Kcad::ErrorStatus KcDbMText::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    // If the base entity's record fails, nothing of the MText is written.
    if (status != Kcad::eOk)
        return status;
    const KcDbMTextImp* imp = getKcDbMTextImp();
    // These writes follow the order in which dwgInFields reads them, so changing one means
    // changing both.
    filer->writePoint3d(imp->m_location);
    filer->writeVector3d(KcGeVector3d(imp->m_direction[0], imp->m_direction[1], imp->m_direction[2]));
    filer->writeReal_p(imp->m_rotation);
    filer->writeReal_p(imp->m_width);
    filer->writeReal_p(imp->m_textHeight);
    filer->writeInt8(imp->m_attachment);
    filer->writeInt8(imp->m_flowDirection);
    filer->writeStringVar(imp->m_contents);
    filer->writeReal_p(imp->m_lineSpacingFactor);
    filer->writeInt8(imp->m_lineSpacingStyle);
    if (mtextFilesRuns(filer->filerType())) {
        const std::vector<KcDbMTextFragment>& runs = imp->fragments();
        // Runs the count cannot say are not written: the reader lays the text out.
        const bool fits = runs.size() <= kMostFiledRuns;
        filer->writeInt16(fits ? int16_t(runs.size()) : int16_t(0));
        if (fits)
            for (const KcDbMTextFragment& fragment : runs)
                writeFragment(filer, fragment);
    }
    // Render data is written after the runs, for the given entity file version.
    return dwgOutFieldsForExDrawingEntity(filer, kMTextRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbMText::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbMTextImp* imp = getKcDbMTextImp();
    KcGeVector3d direction;
    // Every field read goes through one reader, so the first failure stops the rest and is
    // returned before any runs are touched.
    MTextRecordReader read(filer);
    read.point(imp->m_location);
    read([&](KcDbDwgFiler* f) { return f->readVector3d(&direction); });
    read.real(imp->m_rotation);
    read.real(imp->m_width);
    read.real(imp->m_textHeight);
    read.byte(imp->m_attachment);
    read.byte(imp->m_flowDirection);
    read([&](KcDbDwgFiler* f) { return f->readStringVar(imp->m_contents); });
    read.real(imp->m_lineSpacingFactor);
    read.byte(imp->m_lineSpacingStyle);
    imp->m_direction[0] = float(direction.x);
    imp->m_direction[1] = float(direction.y);
    imp->m_direction[2] = float(direction.z);
    if (read.status() != Kcad::eOk)
        return read.status();
    if (mtextFilesRuns(filer->filerType())) {
        // The existing runs are dropped before the count is read, so a failed read leaves only the
        // runs read up to that point.
        imp->clearFragments();
        int16_t count = 0;
        status = filer->readInt16(&count);
        if (status != Kcad::eOk)
            return status;
        // dwgOutFields never writes a negative count, and one is reported as an exhausted filer.
        if (count < 0)
            return Kcad::eMemoryFilerExhausted;
        for (int16_t i = 0; i < count; ++i) {
            KcDbMTextFragment fragment;
            status = readFragment(filer, fragment);
            if (status != Kcad::eOk) {
                // A failed record is freed here, because the list never received it.
                mtextFreeOwned(fragment);
                return status;
            }
            // The record read owns its points and strings: the list takes them over.
            imp->AddTextFragment(fragment);
            mtextFreeOwned(fragment);
        }
    }
    // Render data follows the runs and is read for the same entity file version the writer uses.
    return dwgInFieldsForExDrawingEntity(filer, kMTextRenderDataFileVersion);
}

KcRxObject* KcDbMText::clone() const
{
    // If the copy carries runs, they are marked current so that the copy is not laid out again.
    KcRxObject* copy = KcDbObject::clone();
    if (KcDbMText* mtext = KcDbMText::cast(copy)) {
        KcDbMTextImp* imp = mtext->getKcDbMTextImp();
        if (!imp->isEmptyTextFragment())
            imp->SetIsUpTextFragment(false);
    }
    return copy;
}

Kcad::ErrorStatus KcDbMText::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    const Kcad::ErrorStatus status = KcDbEntity::deepClone(clone, mapping);
    // Any failure, or a missing clone, is reported as eInvalidInput.
    if (status != Kcad::eOk || !clone)
        return Kcad::eInvalidInput;
    // A copy of more runs than a filer carries has none and is laid out again.
    if (KcDbMText* mtext = KcDbMText::cast(clone)) {
        KcDbMTextImp* imp = mtext->getKcDbMTextImp();
        if (!imp->isEmptyTextFragment())
            imp->SetIsUpTextFragment(false);
    }
    return Kcad::eOk;
}

bool KcDbMText::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // Ready-made render data, when it draws, replaces the runs. The scale passed is the view scale
    // times the text height.
    if (worldDrawForODDrawingEntity(worldDraw, 1, worldDraw->geometry().getScaleValue() * textHeight()))
        return true;
    return getKcDbMTextImp()->worldDraw(worldDraw, textStyle(), this);
}

void KcDbMText::objectClose(const KcDbObject* object)
{
    KcDbEntity::objectClose(object);
    // After a read, the runs just loaded are marked current so that closing does not trigger a new
    // layout.
    if (Ky::arxData().calledFromRead)
        getKcDbMTextImp()->SetIsUpTextFragment(false);
}

void KcDbMText::modified(const KcDbObject* object)
{
    KcDbEntity::modified(object);
    // Any change marks the runs stale and drops the cached box, so both are rebuilt on their next
    // use.
    getKcDbMTextImp()->SetIsUpTextFragment(true);
    getKcDbMTextImp()->ExtentsCache_clear();
}

Kcad::ErrorStatus KcDbMText::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    // Gives a single grip, at the stored location, with index 0.
    gripPoints.append(getKcDbMTextImp()->m_location);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    // An empty index list returns before write access is asked for.
    if (indices.isEmpty())
        return Kcad::eOk;
    assertWriteEnabled();
    // Only grip 0 moves anything, and it translates the whole MText, runs included, by the offset.
    if (indices[0] == 0)
        getKcDbMTextImp()->InnerTransformBy(KcGeMatrix3d::translation(offset), this);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    KcDbMTextImp* imp = getKcDbMTextImp();
    const KcDbObjectId style = textStyle();
    // getDrawnExtents may lay the runs out again, which needs a non-const MText.
    auto* self = const_cast<KcDbMText*>(this);
    // Measured once and kept until the MText, its runs, its style or a font
    // changes, so that the quick form stays quick.
    const auto measure = [&](KcDbExtents& box) { return imp->getDrawnExtents(box, style, self); };
    // With useCache false, the call goes straight to the cache helper with false as its second
    // argument, before any of the checks below.
    if (!useCache)
        return imp->ExtentsCache_getGeomExtents(extents, false, measure, true);
    const KyStringVariable& contents = imp->m_contents;
    // Text that is invisible, has no style, or is empty or all blanks has no box.
    if (imp->isInVisibility() || style.isNull() || contents.isEmpty() || mtextBlanksOnly(contents))
        return Kcad::eNotApplicable;
    // Without render data, the measured box is used, through the cache.
    if (isEmptyODDrawingEntity())
        return imp->ExtentsCache_getGeomExtents(extents, true, measure, true);
    // Ready-made render data stand in for the runs when drawn.
    const KcGePoint3d at = imp->m_location;
    const double height = imp->m_textHeight;
    // With render data, a square of twice the height around the location is reported. A location
    // of (5,5) and a height of 2 give (3,3) to (7,7), at z 0.
    extents.set(KcGePoint3d(at.x - height, at.y - height, 0.0), KcGePoint3d(at.x + height, at.y + height, 0.0));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::transformBy(const KcGeMatrix3d& transform)
{
    // Forwards to InnerTransformBy, which asks for write access.
    return InnerTransformBy(transform);
}

Kcad::ErrorStatus KcDbMText::InnerTransformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    return getKcDbMTextImp()->InnerTransformBy(transform, this);
}

Kcad::ErrorStatus KcDbMText::explode(KcArray<void*>& pieces) const
{
    assertReadEnabled();
    const KcDbMTextImp* imp = getKcDbMTextImp();
    // Stale runs are laid out first, which needs a non-const MText.
    if (imp->isUpTextFragment())
        KcDbMTextImp::RecomputeMText(const_cast<KcDbMText*>(this), 0);
    // With a height of 2.5 the shift is 0.5. A run at (10,0) with angle 0 then gives a text at
    // (10.5,0).
    const double shift = kExplodeShift * imp->m_textHeight;
    int made = 0;
    for (const KcDbMTextFragment& fragment : imp->fragments()) {
        const double angle = imp->m_rotation + mtextRunAngle(fragment);
        const KcGePoint3d at(fragment.location.x + shift * std::cos(angle),
                             fragment.location.y + shift * std::sin(angle), 0.0);
        auto* text = new KcDbText();
        // A run width factor of 1 gives texts with a width factor of 0.975.
        text->setWidthFactor(fragment.widthFactor * kExplodeNarrowing);
        text->setColor(fragment.color, true);
        text->setTextString(fragment.text);
        text->setTextStyle(textStyle());
        // Left-bottom alignment, with the position and alignment point equal, keeps each text
        // where it is placed.
        text->setHorizontalMode(KcDb::kTextLeft);
        text->setVerticalMode(KcDb::kTextBottom);
        text->setRotation(angle);
        text->setHeight(fragment.height);
        text->setPosition(at);
        text->setAlignmentPoint(at);
        // Each text is newly allocated and left in `pieces` for the caller.
        pieces.append(text);
        ++made;
    }
    // No runs means no pieces and eInvalidInput.
    return made == 0 ? Kcad::eInvalidInput : Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::getOsnapPoints(KcDb::OsnapMode, int, const KcGePoint3d&, const KcGePoint3d&,
                                            const KcGeMatrix3d&, KcArray<KcGePoint3d>&, KcArray<int>&) const
{
    assertReadEnabled();
    // No snap points are given for any mode.
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    // Two points equal within the global tolerance define no line, and they are refused before
    // write access is asked for.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    assertWriteEnabled();
    Ky::mirrorMTextAboutLine(first, second, this);
    return Kcad::eOk;
}
