#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbDimVarList.h"
#include "KcDbObjectId.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;
class KcDbDimStyleTableRecord;
class KcDbDwgFiler;

namespace KcDb
{
enum LineWeight : int32_t;
}

// The data of a dimension style: one stored value for each dimension
// variable, which dimensions fall back to for every variable they do not
// override. DIMASO, DIMASSOC, DIMSHO, DIMSTYLE, DIMJOGANG, DIMTFILL and
// DIMTFILLCLR are system variables only and have no field here. The four
// arrowhead block names are plain texts beside the four block ids; nothing
// keeps a name and its id in step. thread: its database's.
class KYCAD_API KcDbDimStyleTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    // The record defaults: single-precision values where a size is given as
    // one (DIMASZ 0.18f), DIMSCALE 1, DIMDEC and DIMTDEC 4, DIMTAD 1, DIMTOFL
    // and DIMTOH true, DIMDSEP ',', DIMFIT 3, DIMUNIT 2, null ids, empty texts.
    explicit KcDbDimStyleTableRecordImp(KcDbDimStyleTableRecord* record);
    ~KcDbDimStyleTableRecordImp() override;

    // Each getter answers the stored value; each setter stores its argument
    // as it is and answers 0.
    KCDB_DIMVAR_DECLARE_ACCESSORS()

    // lifetime: while the text is unchanged.
    const char* dimapost() const { return m_dimapost.c_str(); }
    const char* dimpost() const { return m_dimpost.c_str(); }
    char dimdsep() const { return char(m_dimdsep); }
    int dimfit() const { return m_dimfit; }
    int dimunit() const { return m_dimunit; }
    // The arrowhead block names. lifetime: while the name is unchanged.
    const char* getDimblk() const { return m_dimblkName.c_str(); }
    const char* getDimblk1() const { return m_dimblk1Name.c_str(); }
    const char* getDimblk2() const { return m_dimblk2Name.c_str(); }
    const char* getDimldrblk() const { return m_dimldrblkName.c_str(); }
    // Text setters store a null text as an empty one; all answer 0.
    Kcad::ErrorStatus setDimapost(const char* text);
    Kcad::ErrorStatus setDimblk(const char* name);
    Kcad::ErrorStatus setDimblk1(const char* name);
    Kcad::ErrorStatus setDimblk2(const char* name);
    Kcad::ErrorStatus setDimldrblk(const char* name);
    Kcad::ErrorStatus setDimdsep(char separator);
    Kcad::ErrorStatus setDimfit(int fit);
    Kcad::ErrorStatus setDimunit(int unit);

    // Access by DXF group code. Integers, booleans (1 or 0), colours (their
    // index: 256 by layer, 0 by block), lineweights, DIMFIT (287), DIMUNIT
    // (270) and DIMDSEP (278, sign-extended) read through GetDimVarInt; the
    // 19 reals (40-49, 140-148) through GetDimVarDouble; the ids 340-347
    // through GetDimVarObjectId; DIMPOST (3) and DIMAPOST (4) through
    // GetDimVarString. A code the kind has no variable for reads as 0, 0.0,
    // the null id or an empty text.
    double GetDimVarDouble(int code) const;
    int GetDimVarInt(int code) const;
    KcDbObjectId GetDimVarObjectId(int code) const;
    KyStringA GetDimVarString(int code) const;
    // The setters of the same codes; a code the kind has no variable for is
    // ignored. A boolean becomes true only for exactly 1, a colour takes the
    // index in the value's low 16 bits, DIMDSEP its low byte; a null text
    // stores an empty one.
    void SetDimVarDouble(int code, double value);
    void SetDimVarInt(int code, int value);
    void SetDimVarObjectId(int code, KcDbObjectId value);
    void SetDimVarString(int code, const char* value);

    // Takes the variables from the DIM system variables of `database`; a
    // variable that is missing or of another kind leaves its field, except
    // DIMLWD and DIMLWE (0), DIMDSEP (',') and the three colours (by
    // block). DIMFIT becomes 3 and DIMUNIT 2; DIMFXL is taken only from a
    // real; the texts, block ids and block names are not read. A null
    // database changes nothing.
    void initFromSysVars(KcDbDatabase* database);

    // The 76 fields in their fixed filing order (the kyweb order as well);
    // reals go through the coordinate real (writeReal). Both answer 0.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

private:
    // Calls visit(field) with the field of the listed variable of group code
    // `code` (`Self` is this class, const or not); false, calling nothing,
    // for any other code.
    template <class Self, class Visit>
    static bool visitListedField(Self& self, int code, Visit&& visit);

    // Reals; a default given in single precision is the double of that float.
    double m_dimaltf = double(25.4f);
    double m_dimaltrnd = 0.0;
    double m_dimasz = double(0.18f);
    double m_dimcen = double(0.09f);
    double m_dimdle = 0.0;
    double m_dimdli = double(0.38f);
    double m_dimexe = double(0.18f);
    double m_dimexo = 0.0625;
    double m_dimgap = double(0.09f);
    double m_dimrnd = 0.0;
    double m_dimscale = 1.0;
    double m_dimtfac = 1.0;
    double m_dimtp = 0.0;
    double m_dimtsz = 0.0;
    double m_dimtvp = 0.0;
    double m_dimtm = 0.0;
    double m_dimfxl = 1.0;
    double m_dimtxt = double(0.18f);
    double m_dimlfac = 1.0;
    // Texts.
    KyStringA m_dimapost;
    KyStringA m_dimpost;
    KyStringA m_dimblkName;
    KyStringA m_dimblk1Name;
    KyStringA m_dimblk2Name;
    KyStringA m_dimldrblkName;
    // Integers.
    int32_t m_dimadec = 0;
    int32_t m_dimaltd = 2;
    int32_t m_dimfrac = 0;
    int32_t m_dimjust = 0;
    int32_t m_dimalttd = 2;
    int32_t m_dimalttz = 0;
    int32_t m_dimaltu = 2;
    int32_t m_dimaltz = 0;
    int32_t m_dimtzin = 0;
    int32_t m_dimtad = 1;
    int32_t m_dimtdec = 4;
    int32_t m_dimlunit = 2;
    int32_t m_dimatfit = 3;
    int32_t m_dimaunit = 0;
    int32_t m_dimazin = 0;
    int32_t m_dimdec = 4;
    int32_t m_dimarcsym = 0;
    int32_t m_dimzin = 0;
    int32_t m_dimfit = 3;
    int32_t m_dimunit = 2;
    int32_t m_dimtolj = 1;
    int32_t m_dimtmove = 0;
    // Ids.
    KcDbObjectId m_dimblk;
    KcDbObjectId m_dimblk1;
    KcDbObjectId m_dimblk2;
    KcDbObjectId m_dimtxsty;
    KcDbObjectId m_dimldrblk;
    KcDbObjectId m_dimltype;
    KcDbObjectId m_dimltex1;
    KcDbObjectId m_dimltex2;
    // Colours.
    KcCmColor m_dimclrd;
    KcCmColor m_dimclre;
    KcCmColor m_dimclrt;
    // Lineweights.
    KcDb::LineWeight m_dimlwd = KcDb::LineWeight(0);
    KcDb::LineWeight m_dimlwe = KcDb::LineWeight(0);
    // Booleans.
    bool m_dimlim = false;
    bool m_dimsah = false;
    bool m_dimsd1 = false;
    bool m_dimsd2 = false;
    bool m_dimse1 = false;
    bool m_dimse2 = false;
    bool m_dimsoxd = false;
    bool m_dimalt = false;
    bool m_dimtih = false;
    bool m_dimtix = false;
    bool m_dimtofl = true;
    bool m_dimtoh = true;
    bool m_dimtol = false;
    bool m_dimupt = false;
    bool m_dimfxlon = false;
    // The decimal separator, filed sign-extended.
    signed char m_dimdsep = ',';
};
