#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcCmColor.h"
#include "KcDbDimVarList.h"
#include "KcDbEntityImp.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyStringVariable.h"

class KcDbDatabase;
class KcDbDimension;
class KcDbDwgFiler;
class KcGeMatrix3d;
class KcGeVector3d;
class KcGiWorldDraw;

// The data every dimension shares: the text and its placement, the block that
// shows the dimension and the block's placement, the dimension style, and the
// arrowhead block names still waiting for their block. Sizes and angles other
// than points are kept as 32-bit floats: a value read back is the rounded one.
//
// The dimension's own values of dimension variables (overrides) live in its
// "ACAD" extended data (KyDimOverrides); the getters by code answer the
// override, else the value of the dimension's style record, else 0, 0.0, the
// null id or an empty text. Override integers are 16-bit items: 70000 reads
// back as 4464.
//
// The two flags take bits 0x2000 and 0x4000 of the object's flag word, which
// no base class uses. thread: its dimension's.
class KYCAD_API KcDbDimensionImp : public KcDbEntityImp
{
public:
    // Bits of the flag word.
    static constexpr uint16_t kDefaultTextPosition = 0x2000;
    static constexpr uint16_t kRegenerateBlock = 0x4000;

    // The default text position set; the block to be regenerated unless a
    // file is being read (KySetCallReadOpt).
    explicit KcDbDimensionImp(KcDbDimension* dimension);
    KcDbDimensionImp(const KcDbDimensionImp&) = delete;
    KcDbDimensionImp& operator=(const KcDbDimensionImp&) = delete;
    // Deletes the scratch database.
    ~KcDbDimensionImp() override;

    // The effective value of each variable by its code; setters write an
    // override and answer 0. A boolean is true only for exactly 1, a colour
    // is kept as its index.
    KCDB_DIMVAR_DECLARE_ACCESSORS()

    // Access by DXF group code (see the class comment). GetDimVarInt answers
    // the override's low 16 bits sign-extended; an id override is a handle
    // text, read as the null id for a dimension in no database.
    double GetDimVarDouble(int code) const;
    int GetDimVarInt(int code) const;
    KcDbObjectId GetDimVarObjectId(int code) const;
    KyStringA GetDimVarString(int code) const;
    // Each writes the dimension's "ACAD" extended data back, also when
    // nothing changed; an override of the code whose value is of another
    // kind is left alone.
    void SetDimVarDouble(int code, double value);
    void SetDimVarInt(int code, int value);
    void SetDimVarObjectId(int code, KcDbObjectId value);
    void SetDimVarString(int code, const char* value);

    // DIMPOST (3) and DIMAPOST (4). lifetime: until the next call of the same
    // accessor on this dimension, or its end.
    const char* dimpost() const;
    const char* dimapost() const;
    Kcad::ErrorStatus setDimapost(const char* text);
    // DIMDSEP (278): the low byte of the effective integer; written
    // sign-extended.
    char dimdsep() const;
    Kcad::ErrorStatus setDimdsep(char separator);

    // The pending arrowhead block names of DIMBLK, DIMBLK1, DIMBLK2 and
    // DIMLDRBLK: "" when none is pending. lifetime: while the name stays.
    const char* getDimblk() const { return textOf(m_dimblkName); }
    const char* getDimblk1() const { return textOf(m_dimblk1Name); }
    const char* getDimblk2() const { return textOf(m_dimblk2Name); }
    const char* getDimldrblk() const { return textOf(m_dimldrblkName); }
    // With a block of that name in the dimension's database: empties the
    // pending name and answers the id setter of the variable; otherwise keeps
    // the name pending (a null name: none) and answers 0.
    Kcad::ErrorStatus setDimblk(const char* name);
    Kcad::ErrorStatus setDimblk1(const char* name);
    Kcad::ErrorStatus setDimblk2(const char* name);
    Kcad::ErrorStatus setDimldrblk(const char* name);
    // The block record of that name in the dimension's database, erased ones
    // included; the null id in no database, for a null name or none found.
    KcDbObjectId blockIdFromName(const char* name) const;

    // The common data.
    KcGePoint3d textPosition() const { return m_textPosition; }
    Kcad::ErrorStatus setTextPosition(const KcGePoint3d& position);
    KcGePoint3d dimBlockPosition() const { return m_blockPosition; }
    void setDimBlockPosition(const KcGePoint3d& position) { m_blockPosition = position; }
    KcGeScale3d dimBlockScale() const;
    void setDimBlockScale(const KcGeScale3d& scale);
    double dimBlockRotation() const { return m_blockRotation; }
    void setDimBlockRotation(double rotation) { m_blockRotation = float(rotation); }
    double elevation() const { return m_elevation; }
    Kcad::ErrorStatus setElevation(double elevation);
    double textRotation() const { return m_textRotation; }
    Kcad::ErrorStatus setTextRotation(double rotation);
    double textLineSpacingFactor() const { return m_textLineSpacingFactor; }
    Kcad::ErrorStatus setTextLineSpacingFactor(double factor);
    double horizontalRotation() const { return m_horizontalRotation; }
    Kcad::ErrorStatus setHorizontalRotation(double rotation);
    // "" when none is set. lifetime: while the text stays.
    const char* dimensionText() const { return textOf(m_dimensionText); }
    // A null or empty text clears it.
    Kcad::ErrorStatus setDimensionText(const char* text);
    KcDbObjectId dimensionStyle() const { return m_dimensionStyle; }
    Kcad::ErrorStatus setDimensionStyle(const KcDbObjectId& style);
    KcDbObjectId dimBlockId() const { return m_dimBlockId; }
    void setDimBlockId(const KcDbObjectId& block) { m_dimBlockId = block; }
    KcDbMText::AttachmentPoint textAttachment() const { return KcDbMText::AttachmentPoint(m_textAttachment); }
    Kcad::ErrorStatus setTextAttachment(KcDbMText::AttachmentPoint attachment);
    KcDb::LineSpacingStyle textLineSpacingStyle() const { return KcDb::LineSpacingStyle(m_textLineSpacingStyle); }
    Kcad::ErrorStatus setTextLineSpacingStyle(KcDb::LineSpacingStyle style);

    // The two flags.
    bool isUsingDefaultTextPosition() const { return (flags() & kDefaultTextPosition) != 0; }
    Kcad::ErrorStatus useDefaultTextPosition();
    Kcad::ErrorStatus useSetTextPosition();
    bool needsRegeneration() const { return (flags() & kRegenerateBlock) != 0; }
    void setNeedsRegeneration(bool regenerate) { setFlags(kRegenerateBlock, regenerate); }

    // The database that holds the block while the dimension is in no
    // database; null while none is held.
    KcDbDatabase* scratchDatabase() const { return m_scratchDatabase; }

    // Rebuilds the block when it is marked or `force`: places it at the
    // origin unturned and unscaled, creates or empties it (in the scratch
    // database while `database` is null) and runs the block generator.
    // 0, or 291 when the block table or the block cannot be opened for
    // write (then the generator does not run).
    Kcad::ErrorStatus regenerate(KcDbDatabase* database, KcDbDimension* dimension, int mode, bool force);
    // Regenerates when needed (the status is not used) and draws the block
    // as a reference placed by the block position, rotation and scale in the
    // plane of the dimension's normal; true without a block.
    bool worldDraw(KcGiWorldDraw* worldDraw, KcDbDatabase* database, int mode, KcDbDimension* dimension);
    // The pieces of the block at its placement (the normal is not applied);
    // 0 with nothing added without a block.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const;
    // Moves the block position and the text position, turns and scales the
    // block as the matrix turns and scales the x direction, and clears the
    // regeneration flag; 0. Nothing changes inside a
    // CDisabledBrowseAssert_KcDbDimension_transformBy scope.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform);
    // The extents of the block at its placement (the normal is not
    // applied); 3 without a block.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents) const;
    // Moves the block's placement as a reference to the block with that
    // placement and `normal` moves (turned and scaled as the x direction
    // is), transforms the text position and keeps the block's contents,
    // clearing the regeneration flag. 0, or the placement's transform status.
    Kcad::ErrorStatus transformByExplode(const KcGeMatrix3d& transform, const KcGeVector3d& normal);

    // The common fields in the layout of the filer's type: the kyweb filer
    // (type 0) carries neither style nor block, every other filer both;
    // the block is filed by the deep-clone and undo filers only, and as the
    // null id while a scratch database is held. Both answer 0.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

protected:
    static const char* textOf(const KyStringVariable& text) { return text.text() ? text.text() : ""; }

private:
    // Stores a pending name, or binds it through `setId` when its block exists.
    template <class SetId>
    Kcad::ErrorStatus takeArrowheadName(KyStringVariable& pending, const char* name, SetId setId);

    KcDbDatabase* m_scratchDatabase = nullptr;
    // The style taken from the scratch database, which goes with it; null
    // when none was taken.
    KcDbObjectId m_scratchStyle;
    KcGePoint3d m_textPosition;
    KcGePoint3d m_blockPosition;
    float m_blockScale[3] = {1.0f, 1.0f, 1.0f};
    float m_elevation = 0.0f;
    float m_textRotation = 0.0f;
    float m_textLineSpacingFactor = 1.0f;
    float m_horizontalRotation = 0.0f;
    float m_blockRotation = 0.0f;
    KyStringVariable m_dimensionText;
    KyStringVariable m_dimblkName;
    KyStringVariable m_dimblk1Name;
    KyStringVariable m_dimblk2Name;
    KyStringVariable m_dimldrblkName;
    KcDbObjectId m_dimensionStyle;
    KcDbObjectId m_dimBlockId;
    int8_t m_textAttachment = 8;
    int8_t m_textLineSpacingStyle = 1;
    // The effective DIMPOST and DIMAPOST as last handed out.
    mutable KyStringA m_dimpostText;
    mutable KyStringA m_dimapostText;
};

// Plain fields of the kind implementations: a getter answering the field and
// a setter storing it and answering 0. A float field is widened when read
// and rounded when stored.
#define KCDB_DIMKIND_FIELD(Type, getter, setter)                          \
public:                                                                   \
    Type getter() const { return m_##getter; }                            \
    Kcad::ErrorStatus setter(const Type& value)                           \
    {                                                                     \
        m_##getter = value;                                               \
        return Kcad::eOk;                                                 \
    }                                                                     \
                                                                          \
private:                                                                  \
    Type m_##getter{};
#define KCDB_DIMKIND_FLOAT(getter, setter, initial)                       \
public:                                                                   \
    double getter() const { return m_##getter; }                          \
    Kcad::ErrorStatus setter(double value)                                \
    {                                                                     \
        m_##getter = float(value);                                        \
        return Kcad::eOk;                                                 \
    }                                                                     \
                                                                          \
private:                                                                  \
    float m_##getter = initial;

// Each kind implementation adds its points and values to the common data,
// and files them after the common fields (the same for every filer type);
// transformKindPoints moves its points only.
class KYCAD_API KcDbRotatedDimensionImp : public KcDbDimensionImp
{
public:
    KcDbRotatedDimensionImp(KcDbDimension* dimension, double rotation, const KcGePoint3d& xLine1,
                            const KcGePoint3d& xLine2, const KcGePoint3d& dimLine);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1Point, setXLine1Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2Point, setXLine2Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, dimLinePoint, setDimLinePoint)
    KCDB_DIMKIND_FIELD(double, rotation, setRotation)
    KCDB_DIMKIND_FIELD(double, oblique, setOblique)
};

class KYCAD_API KcDbAlignedDimensionImp : public KcDbDimensionImp
{
public:
    KcDbAlignedDimensionImp(KcDbDimension* dimension, const KcGePoint3d& xLine1, const KcGePoint3d& xLine2,
                            const KcGePoint3d& dimLine);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1Point, setXLine1Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2Point, setXLine2Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, dimLinePoint, setDimLinePoint)
    KCDB_DIMKIND_FIELD(double, oblique, setOblique)
};

class KYCAD_API KcDb3PointAngularDimensionImp : public KcDbDimensionImp
{
public:
    KcDb3PointAngularDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center, const KcGePoint3d& xLine1,
                                  const KcGePoint3d& xLine2, const KcGePoint3d& arc);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, centerPoint, setCenterPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1Point, setXLine1Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2Point, setXLine2Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, arcPoint, setArcPoint)
    KCDB_DIMKIND_FIELD(bool, extArcOn, setExtArcOn)
};

class KYCAD_API KcDb2LineAngularDimensionImp : public KcDbDimensionImp
{
public:
    KcDb2LineAngularDimensionImp(KcDbDimension* dimension, const KcGePoint3d& xLine1Start,
                                 const KcGePoint3d& xLine1End, const KcGePoint3d& xLine2Start,
                                 const KcGePoint3d& xLine2End, const KcGePoint3d& arc);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1Start, setXLine1Start)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1End, setXLine1End)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2Start, setXLine2Start)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2End, setXLine2End)
    KCDB_DIMKIND_FIELD(KcGePoint3d, arcPoint, setArcPoint)
    KCDB_DIMKIND_FIELD(bool, extArcOn, setExtArcOn)
};

// The diametric and radial kinds file their fields the same way.
class KYCAD_API KcDbDiametricDimensionImp : public KcDbDimensionImp
{
public:
    KcDbDiametricDimensionImp(KcDbDimension* dimension, const KcGePoint3d& chord, const KcGePoint3d& farChord,
                              double leaderLength);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, chordPoint, setChordPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, farChordPoint, setFarChordPoint)
    KCDB_DIMKIND_FLOAT(leaderLength, setLeaderLength, 1.0f)
    KCDB_DIMKIND_FLOAT(extArcStartAngle, setExtArcStartAngle, 0.0f)
    KCDB_DIMKIND_FLOAT(extArcEndAngle, setExtArcEndAngle, 0.0f)
};

class KYCAD_API KcDbRadialDimensionImp : public KcDbDimensionImp
{
public:
    // `extArcEndAngle` is 2π for a dimension made from its data, 0 for a
    // default one.
    KcDbRadialDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center, const KcGePoint3d& chord,
                           double leaderLength, double extArcEndAngle);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    KCDB_DIMKIND_FIELD(KcGePoint3d, center, setCenter)
    KCDB_DIMKIND_FIELD(KcGePoint3d, chordPoint, setChordPoint)
    KCDB_DIMKIND_FLOAT(leaderLength, setLeaderLength, 1.0f)
    KCDB_DIMKIND_FLOAT(extArcStartAngle, setExtArcStartAngle, 0.0f)
    KCDB_DIMKIND_FLOAT(extArcEndAngle, setExtArcEndAngle, 0.0f)
};

class KYCAD_API KcDbOrdinateDimensionImp : public KcDbDimensionImp
{
public:
    KcDbOrdinateDimensionImp(KcDbDimension* dimension, bool useXAxis, const KcGePoint3d& definingPoint,
                             const KcGePoint3d& leaderEndPoint);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    // useXAxis sets the X-axis flag, useYAxis clears it; the Y-axis flag is
    // changed by filing only. Both answer 0.
    bool isUsingXAxis() const { return m_usingXAxis; }
    bool isUsingYAxis() const { return m_usingYAxis; }
    Kcad::ErrorStatus useXAxis();
    Kcad::ErrorStatus useYAxis();

    KCDB_DIMKIND_FIELD(KcGePoint3d, origin, setOrigin)
    KCDB_DIMKIND_FIELD(KcGePoint3d, definingPoint, setDefiningPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, leaderEndPoint, setLeaderEndPoint)

private:
    bool m_usingXAxis = false;
    bool m_usingYAxis = false;
};

class KYCAD_API KcDbRadialDimensionLargeImp : public KcDbDimensionImp
{
public:
    KcDbRadialDimensionLargeImp(KcDbDimension* dimension, const KcGePoint3d& center, const KcGePoint3d& chord,
                                const KcGePoint3d& overrideCenter, const KcGePoint3d& jog, double jogAngle);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    // setJogPointPP, setOverrideCenterPP and setTextPositionPP: nothing
    // changes; 20017.
    static constexpr Kcad::ErrorStatus kNotSupported = Kcad::ErrorStatus(20017);
    Kcad::ErrorStatus unsupportedPointChange(const KcGePoint3d& point);

    KCDB_DIMKIND_FIELD(KcGePoint3d, center, setCenter)
    KCDB_DIMKIND_FIELD(KcGePoint3d, chordPoint, setChordPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, overrideCenter, setOverrideCenter)
    KCDB_DIMKIND_FIELD(KcGePoint3d, jogPoint, setJogPoint)
    KCDB_DIMKIND_FLOAT(jogAngle, setJogAngle, 0.0f)
    KCDB_DIMKIND_FLOAT(extArcStartAngle, setExtArcStartAngle, 0.0f)
    KCDB_DIMKIND_FLOAT(extArcEndAngle, setExtArcEndAngle, 0.0f)
};

class KYCAD_API KcDbArcDimensionImp : public KcDbDimensionImp
{
public:
    KcDbArcDimensionImp(KcDbDimension* dimension, const KcGePoint3d& center, const KcGePoint3d& xLine1,
                        const KcGePoint3d& xLine2, const KcGePoint3d& arc);
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    void transformKindPoints(const KcGeMatrix3d& transform);

private:
    // Calls visit(field) for each field of the kind in filing order.
    template <class Self, class Visit>
    static void visitKindFields(Self& self, Visit&& visit);

public:

    // Kept in one signed byte.
    int arcSymbolType() const { return m_arcSymbolType; }
    Kcad::ErrorStatus setArcSymbolType(int type);

    KCDB_DIMKIND_FLOAT(arcStartParam, setArcStartParam, 0.0f)
    KCDB_DIMKIND_FLOAT(arcEndParam, setArcEndParam, 1.0f)
    KCDB_DIMKIND_FIELD(KcGePoint3d, arcPoint, setArcPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine1Point, setXLine1Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, xLine2Point, setXLine2Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, centerPoint, setCenterPoint)
    KCDB_DIMKIND_FIELD(KcGePoint3d, leader1Point, setLeader1Point)
    KCDB_DIMKIND_FIELD(KcGePoint3d, leader2Point, setLeader2Point)
    KCDB_DIMKIND_FIELD(bool, isPartial, setIsPartial)
    KCDB_DIMKIND_FIELD(bool, hasLeader, setHasLeader)

private:
    int8_t m_arcSymbolType = 0;
};

#undef KCDB_DIMKIND_FIELD
#undef KCDB_DIMKIND_FLOAT
