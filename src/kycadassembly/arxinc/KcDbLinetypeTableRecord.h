#pragma once

#include "KcDbSymbolTableRecord.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class KcDbLinetypeTable;
class KcDbLinetypeTableRecordImp;

// A linetype: its description and, for a dash pattern, its dashes. Dash
// operations take an index from 0 to numDashes() - 1; setters do nothing and
// getters answer neutral values for others. Closing a changed linetype marks
// the database's linetype state dirty. thread: its database's.
class KYCAD_API KcDbLinetypeTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbLinetypeTableRecord);

public:
    typedef KcDbLinetypeTable TableType;

    // Continuous: no dashes, pattern length 1, comments "Continuous".
    KcDbLinetypeTableRecord();
    ~KcDbLinetypeTableRecord() override;

    // lifetime: while the record is open and its comments unchanged.
    Kcad::ErrorStatus comments(const char*& comments) const;
    // 3 for a null or empty text.
    Kcad::ErrorStatus setComments(const char* comments);
    int numDashes() const;
    // Replaces the dashes by `count` plain dashes of lengths 1, -1, 1, ...
    // (a dash pattern), or none (continuous, pattern length 1) for a count
    // of 0 or less. The same count changes nothing.
    Kcad::ErrorStatus setNumDashes(int count);
    double patternLength() const;
    Kcad::ErrorStatus setPatternLength(double length);
    bool isScaledToFit() const;
    void setIsScaledToFit(bool scaledToFit);

    double dashLengthAt(int index) const;
    // Makes the dash plain; a length within 1e-10 of 0 is stored as 1e-10.
    Kcad::ErrorStatus setDashLengthAt(int index, double length);
    // 0 unless the dash is a shape dash.
    int shapeNumberAt(int index) const;
    // A number above 0 makes the dash a shape dash.
    void setShapeNumberAt(int index, int shapeNumber);
    // 291 for an invalid index (`text` untouched) and, with a null text, for
    // a dash that is no text dash. lifetime: while the record is open.
    Kcad::ErrorStatus textAt(int index, const char*& text) const;
    // Makes the dash a text dash; 291, nothing changed, for an invalid index
    // or a null or empty text.
    Kcad::ErrorStatus setTextAt(int index, const char* text);
    KcDbObjectId shapeStyleAt(int index) const;
    void setShapeStyleAt(int index, const KcDbObjectId& style);
    double shapeScaleAt(int index) const;
    void setShapeScaleAt(int index, double scale);
    double shapeRotationAt(int index) const;
    void setShapeRotationAt(int index, double rotation);
    KcGeVector2d shapeOffsetAt(int index) const;
    void setShapeOffsetAt(int index, const KcGeVector2d& offset);
    bool shapeIsUcsOrientedAt(int index) const;
    void setShapeIsUcsOrientedAt(int index, bool ucsOriented);

    // lifetime: as long as the record.
    KcDbLinetypeTableRecordImp* getLinetypeTableRecordImp() const;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    void OnObjectCloseEvent() override;
};

extern template class KcDbObjectPointerBase<KcDbLinetypeTableRecord>;
extern template class KcDbObjectPointer<KcDbLinetypeTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord>;
