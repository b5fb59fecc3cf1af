#pragma once

#include <cstdint>

#include "KcDbSymbolTableRecord.h"
#include "KyExport.h"

class KcDbTextStyleTable;
class KcDbTextStyleTableRecordImp;

// A text style: the SHX font and big-font files or a TrueType face, and the
// text size, width factor, obliquing angle and generation flags of the texts
// that use it. thread: its database's.
class KYCAD_API KcDbTextStyleTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbTextStyleTableRecord);

public:
    typedef KcDbTextStyleTable TableType;

    // Width factor 1, everything else 0, false or empty.
    KcDbTextStyleTableRecord();
    ~KcDbTextStyleTableRecord() override;

    // A new copy the caller frees with Ky::kcutDelString; 0.
    Kcad::ErrorStatus fileName(char*& name) const;
    // lifetime: while the record is open and the name unchanged.
    Kcad::ErrorStatus fileName(const char*& name) const;
    // 3, the name kept, for a null or empty name.
    Kcad::ErrorStatus setFileName(const char* name);
    Kcad::ErrorStatus bigFontFileName(char*& name) const;
    Kcad::ErrorStatus bigFontFileName(const char*& name) const;
    // A null or empty name clears the big-font file; 0.
    Kcad::ErrorStatus setBigFontFileName(const char* name);
    // The typeface as a new copy (freed with Ky::kcutDelString) or as the
    // stored text, with the TrueType values widened with their sign.
    Kcad::ErrorStatus font(char*& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
    Kcad::ErrorStatus font(const char*& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;
    // Charset and pitch and family keep their low 16 bits; a null typeface is empty.
    Kcad::ErrorStatus setFont(const char* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    double textSize() const;
    // 3, the size kept, for a negative size.
    Kcad::ErrorStatus setTextSize(double size);
    double xScale() const;
    Kcad::ErrorStatus setXScale(double scale);
    double obliquingAngle() const;
    Kcad::ErrorStatus setObliquingAngle(double angle);
    uint8_t flagBits() const;
    void setFlagBits(uint8_t bits);
    bool isVertical() const;
    void setIsVertical(bool vertical);
    bool isShapeFile() const;
    void setIsShapeFile(bool shapeFile);

    // lifetime: as long as the record.
    KcDbTextStyleTableRecordImp* getTextStyleTableRecordImp() const;

    // Reading stores what it reads without the setters' checks. Reading, as
    // every write (the modified notification), moves the fonts generation
    // on (KyFontsGeneration): what the texts of the style draw may change.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    void modified(const KcDbObject* object) override;
};

extern template class KcDbObjectPointerBase<KcDbTextStyleTableRecord>;
extern template class KcDbObjectPointer<KcDbTextStyleTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord>;
