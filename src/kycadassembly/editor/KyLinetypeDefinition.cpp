/*
 * Turns a comma-separated linetype definition into a linetype table record. definitionPieces cuts
 * the text into trimmed pieces. PatternReader walks them in order: it pushes a dash for each
 * number and collects a bracketed text or shape element with its style and parameters, which then
 * replaces the dash before it. NewLinetypeRecord copies the elements into a new record dash by
 * dash. Shape styles are looked up among the database's shape-file text styles, and one is added
 * when the font manager can load the file, so reading a definition may write to the database.
 */
#include "KyLinetypeDefinition.h"

#include <memory>
#include <string>
#include <vector>

#include "KcDbDatabase.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KernelData.h"
#include "KyMathConstants.h"
#include "KyShxFilesManage.h"
#include "platform/KyCLocale.h"

namespace
{
// Longer definitions are cut to this many characters before splitting, so anything past it is
// ignored.
constexpr size_t kMaxDefinitionLength = 2048;

// A bracket is attached to the dash before it.
using PatternElement = KyLinetypeElement;

// For example " ab " gives "ab"; a piece of only spaces gives an empty string.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The pieces between commas, empty ones skipped, each trimmed of spaces.
std::vector<std::string> definitionPieces(const char* definition)
{
    std::string text(definition ? definition : "");
    if (text.size() > kMaxDefinitionLength)
        text.resize(kMaxDefinitionLength);
    std::vector<std::string> pieces;
    size_t start = 0;
    // Each step takes the text up to the next comma or the end; for "1,,2," the empty runs between
    // commas and after the last one push nothing, giving "1" and "2", and an empty or null
    // definition gives no pieces.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        // A run of spaces passes this test and is kept as an empty piece after trimming.
        if (comma > start)
            pieces.push_back(trimmed(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return pieces;
}

bool endsWithBracket(const std::string& piece)
{
    return !piece.empty() && piece.back() == ']';
}

// Null for a null database, an empty name, a table that does not open, or a name the table lacks.
KcDbObjectId textStyleNamed(KcDbDatabase* database, const std::string& name)
{
    if (!database || name.empty())
        return KcDbObjectId::kNull;
    KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
    KcDbObjectId id;
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->getAt(name.c_str(), id) != Kcad::eOk)
        return KcDbObjectId::kNull;
    return id;
}

// The shape-file text style of the database that names `file`, compared
// without case; null when none does or the table does not open.
KcDbObjectId existingShapeFileStyle(KcDbTextStyleTable* table, const std::string& file)
{
    KcDbTextStyleTableIterator* walk = nullptr;
    if (table->newIterator(walk) != Kcad::eOk || !walk)
        return KcDbObjectId::kNull;
    // The owner frees the iterator on every return, including the early one from inside the loop.
    std::unique_ptr<KcDbTextStyleTableIterator> owned(walk);
    for (; !walk->done(); walk->step()) {
        KcDbObjectId id;
        walk->getRecordId(id);
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(id, KcDb::kForRead);
        const char* name = nullptr;
        if (style.m_openStatus == Kcad::eOk && style.m_pObject->isShapeFile()
            && style.m_pObject->fileName(name) == Kcad::eOk && name && KyStringA(name).CompareNoCase(file.c_str()) == 0)
            return id;
    }
    return KcDbObjectId::kNull;
}

// The shape-file style of `file`, made and added when the database has none
// and the font manager loads the file; null otherwise, also when the file
// cannot be opened.
KcDbObjectId shapeFileStyle(KcDbDatabase* database, const std::string& file)
{
    if (!database || file.empty())
        return KcDbObjectId::kNull;
    {
        // The read-opened table pointer lives only in this block, so it is gone before the table
        // is opened for write below.
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
        if (table.m_openStatus != Kcad::eOk)
            return KcDbObjectId::kNull;
        const KcDbObjectId found = existingShapeFileStyle(table.m_pObject, file);
        if (found.isValid())
            return found;
    }
    // A file that does not open still gets an id, of an unopened font with no
    // file name.
    KyShxFilesManage& fonts = Ky::ShxFilesManager();
    const int64_t font = fonts.LoadShxFile(file.c_str(), false, false, nullptr, nullptr);
    if (font == KyShxFilesManage::kInvalidShxId || fonts.GetShxFileName(font).empty())
        return KcDbObjectId::kNull;
    auto* style = new KcDbTextStyleTableRecord();
    style->setIsShapeFile(true);
    style->setFileName(file.c_str());
    KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForWrite);
    KcDbObjectId id;
    // When adding fails the table has not taken the record, so it is deleted here; once added it
    // is closed instead and left to the database.
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->add(id, style) != Kcad::eOk) {
        delete style;
        return KcDbObjectId::kNull;
    }
    style->close();
    return id;
}

// Reads the pattern into elements; false for a bracket parameter of an
// unknown letter.
class PatternReader
{
public:
    explicit PatternReader(KcDbDatabase* database) : m_database(database) {}

    // Trace of 0.5,-0.2,["ABC",STANDARD,S=0.1,X=-0.1],-0.2: two dashes are pushed, ["ABC" starts a
    // text element with text ABC, STANDARD is its style and opens parameters, S and X set scale
    // and x offset, the closing ] sets m_closedByLastPiece, and at the last -0.2 the text element
    // takes over the earlier -0.2 dash before a new -0.2 dash is pushed, giving dash, text, dash.
    bool read(const std::vector<std::string>& pieces)
    {
        for (const std::string& piece : pieces) {
            // Inside a bracket a piece is, in the order checked, the shape file after a shape
            // name, the style of an element, or a parameter; a piece after the closing one first
            // attaches the bracket and is then read as outside.
            if (inBracket()) {
                if (m_styleNext) {
                    readStyle(piece);
                    continue;
                }
                if (!m_closedByLastPiece) {
                    if (!m_parameters) {
                        readStyle(piece);
                        continue;
                    }
                    if (!readParameter(piece))
                        return false;
                    m_closedByLastPiece = endsWithBracket(piece);
                    continue;
                }
                attach();
            }
            readOutside(piece);
        }
        // A bracket that closed with the last piece still belongs to its dash.
        if (inBracket() && m_closedByLastPiece)
            attach();
        return true;
    }

    const std::vector<PatternElement>& elements() const { return m_elements; }

private:
    bool inBracket() const { return m_inText || m_inShape; }

    // A piece starting with [" opens a text element whose text drops the first two and the last
    // character, so ["ABC" gives ABC; any other [ opens a shape named by the rest; anything else
    // is a dash length read in the C locale, so 0.5 always uses a dot.
    void readOutside(const std::string& piece)
    {
        if (piece.size() >= 2 && piece[0] == '[' && piece[1] == '"') {
            m_current.kind = PatternElement::kText;
            m_current.text = piece.size() > 2 ? piece.substr(2, piece.size() - 3) : std::string();
            m_inText = true;
        } else if (!piece.empty() && piece[0] == '[') {
            m_current.kind = PatternElement::kShape;
            // Stays 0 when readStyle cannot find the shape name in its file.
            m_current.shapeNumber = 0;
            m_shapeName = piece.substr(1);
            m_inShape = true;
            // Only a shape bracket expects its file next; a text bracket reaches readStyle through
            // the no-parameters branch of read.
            m_styleNext = true;
        } else {
            m_current.length = KyPlatform::ParseDoubleInCLocale(piece.c_str());
            m_current.kind = PatternElement::kDash;
            m_elements.push_back(m_current);
            m_current = PatternElement();
        }
    }

    // A style piece ending in ] closes the bracket at once, so ["ABC",STANDARD] has no parameters;
    // otherwise the pieces after it are parameters until one ends in ].
    void readStyle(const std::string& piece)
    {
        m_styleNext = false;
        const bool closes = endsWithBracket(piece);
        const std::string name = closes ? piece.substr(0, piece.size() - 1) : piece;
        m_parameters = !closes;
        if (m_inText) {
            // A missing text style leaves a null style, which NewLinetypeRecord then does not set.
            m_current.style = textStyleNamed(m_database, name);
        } else {
            // The shape number is searched only when a style was found or added, with the font id
            // looked up again by the file name.
            const KcDbObjectId style = shapeFileStyle(m_database, name);
            unsigned short code = 0;
            if (style.isValid()) {
                KyShxFilesManage& fonts = Ky::ShxFilesManager();
                const int64_t font = fonts.GetIdForShxFileName(KyStringA(name), nullptr, false, false);
                if (fonts.GetQwmFormSymbolName(font, KyStringA(m_shapeName), code))
                    m_current.shapeNumber = code;
            }
            m_current.style = style;
        }
        if (closes)
            attach();
    }

    // The value starts after the letter and one more character, so S=0.1 gives 0.1 and a piece of
    // two characters or fewer gives 0; letters match without case, A and R both set the rotation,
    // converted from degrees so R=90 gives about 1.5708.
    bool readParameter(const std::string& piece)
    {
        const double value = piece.size() > 2 ? KyPlatform::ParseDoubleInCLocale(piece.c_str() + 2) : 0.0;
        switch (piece.empty() ? '\0' : piece[0]) {
        case 'A':
        case 'a':
        case 'R':
        case 'r':
            m_current.rotation = value * KyMath::kDegreesToRadians;
            return true;
        case 'S':
        case 's':
            m_current.scale = value;
            return true;
        case 'X':
        case 'x':
            m_current.xOffset = value;
            return true;
        case 'Y':
        case 'y':
            m_current.yOffset = value;
            return true;
        // Any other letter, or an empty piece, makes read return false and CreateLinetypeRecord
        // return null.
        default:
            return false;
        }
    }

    // The bracket's element takes over the last dash, keeping its length.
    void attach()
    {
        // A bracket before any dash becomes an element of its own instead of taking one over.
        if (m_elements.empty()) {
            m_elements.push_back(m_current);
        } else {
            const double length = m_elements.back().length;
            m_elements.back() = m_current;
            m_elements.back().length = length;
        }
        m_current = PatternElement();
        // Every bracket flag drops, so the next piece is read as outside.
        m_inText = m_inShape = m_parameters = m_styleNext = m_closedByLastPiece = false;
    }

    KcDbDatabase* m_database;
    // The finished elements: dashes are pushed at once, brackets only when attached.
    std::vector<PatternElement> m_elements;
    // The element a bracket is building, reset after each dash and each attach.
    PatternElement m_current;
    // The shape name from the [NAME piece, turned into a number once its file is known.
    std::string m_shapeName;
    bool m_inText = false;
    bool m_inShape = false;
    // Set when the style piece did not end the bracket, so later pieces are parameters.
    bool m_parameters = false;
    bool m_styleNext = false;
    // Set by a parameter ending in ], so the next piece or the end of input attaches the bracket.
    bool m_closedByLastPiece = false;
};
} // namespace

// Null for no elements; otherwise a new record the caller owns, one dash per element with its
// length; text and shape elements also get the style when valid, the text or shape number, offset,
// scale, orientation and rotation.
KcDbLinetypeTableRecord* Ky::NewLinetypeRecord(const std::vector<KyLinetypeElement>& elements)
{
    if (elements.empty())
        return nullptr;
    auto* linetype = new KcDbLinetypeTableRecord();
    linetype->setNumDashes(int(elements.size()));
    linetype->setIsScaledToFit(false);
    for (size_t i = 0; i < elements.size(); ++i) {
        const KyLinetypeElement& element = elements[i];
        const int index = int(i);
        linetype->setDashLengthAt(index, element.length);
        if (element.kind == KyLinetypeElement::kDash)
            continue;
        if (element.style.isValid())
            linetype->setShapeStyleAt(index, element.style);
        if (element.kind == KyLinetypeElement::kText)
            linetype->setTextAt(index, element.text.c_str());
        else
            linetype->setShapeNumberAt(index, element.shapeNumber);
        linetype->setShapeOffsetAt(index, KcGeVector2d(element.xOffset, element.yOffset));
        linetype->setShapeScaleAt(index, element.scale);
        linetype->setShapeIsUcsOrientedAt(index, element.ucsOriented);
        linetype->setShapeRotationAt(index, element.rotation);
    }
    return linetype;
}

// Null when the reader meets an unknown parameter letter or the definition yields no elements; the
// database serves only to find and add styles.
KcDbLinetypeTableRecord* Ky::CreateLinetypeRecord(const char* definition, KcDbDatabase* database)
{
    PatternReader reader(database);
    if (!reader.read(definitionPieces(definition)))
        return nullptr;
    return NewLinetypeRecord(reader.elements());
}
