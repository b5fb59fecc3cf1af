#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"

namespace KcDb
{
enum LineWeight : int32_t;
}

// The dimension variables that dimension styles and dimensions both reach
// through one virtual getter and setter each, in their one slot order. Every
// list calls X(getter, setter, Type, Param, code) once per variable: the
// getter answers Type, the setter takes Param (a colour by reference, the
// rest by value), and code is the variable's DXF group code, the key of the
// access by code and of a dimension's overrides.
//
// The getters run over both halves; the setters run over the first half,
// then setDimpost (DIMPOST, code 3, has no virtual getter), then the second
// half. KCDB_DIMVAR_DECLARE_ACCESSORS declares them in that order, so every
// class that declares its accessors with it has the same slots.

// Rows 1 to 34: DIMADEC to DIMLWE.
#define KCDB_DIMVARS_TO_DIMLWE(X)                                  \
    X(dimadec, setDimadec, int, int, 179)                          \
    X(dimalt, setDimalt, bool, bool, 170)                          \
    X(dimaltd, setDimaltd, int, int, 171)                          \
    X(dimaltf, setDimaltf, double, double, 143)                    \
    X(dimaltrnd, setDimaltrnd, double, double, 148)                \
    X(dimalttd, setDimalttd, int, int, 274)                        \
    X(dimalttz, setDimalttz, int, int, 286)                        \
    X(dimaltu, setDimaltu, int, int, 273)                          \
    X(dimaltz, setDimaltz, int, int, 285)                          \
    X(dimasz, setDimasz, double, double, 41)                       \
    X(dimatfit, setDimatfit, int, int, 289)                        \
    X(dimaunit, setDimaunit, int, int, 275)                        \
    X(dimazin, setDimazin, int, int, 79)                           \
    X(dimblk, setDimblk, KcDbObjectId, KcDbObjectId, 342)          \
    X(dimblk1, setDimblk1, KcDbObjectId, KcDbObjectId, 343)        \
    X(dimblk2, setDimblk2, KcDbObjectId, KcDbObjectId, 344)        \
    X(dimcen, setDimcen, double, double, 141)                      \
    X(dimclrd, setDimclrd, KcCmColor, const KcCmColor&, 176)       \
    X(dimclre, setDimclre, KcCmColor, const KcCmColor&, 177)       \
    X(dimclrt, setDimclrt, KcCmColor, const KcCmColor&, 178)       \
    X(dimdec, setDimdec, int, int, 271)                            \
    X(dimdle, setDimdle, double, double, 46)                       \
    X(dimdli, setDimdli, double, double, 43)                       \
    X(dimexe, setDimexe, double, double, 44)                       \
    X(dimexo, setDimexo, double, double, 42)                       \
    X(dimfrac, setDimfrac, int, int, 276)                          \
    X(dimgap, setDimgap, double, double, 147)                      \
    X(dimjust, setDimjust, int, int, 280)                          \
    X(dimldrblk, setDimldrblk, KcDbObjectId, KcDbObjectId, 341)    \
    X(dimlfac, setDimlfac, double, double, 144)                    \
    X(dimlim, setDimlim, bool, bool, 72)                           \
    X(dimlunit, setDimlunit, int, int, 277)                        \
    X(dimlwd, setDimlwd, KcDb::LineWeight, KcDb::LineWeight, 371)  \
    X(dimlwe, setDimlwe, KcDb::LineWeight, KcDb::LineWeight, 372)

// Rows 35 to 67: DIMRND to DIMZIN in the alphabet, then DIMFXLON, DIMFXL,
// DIMLTYPE, DIMLTEX1, DIMLTEX2 and DIMARCSYM.
#define KCDB_DIMVARS_FROM_DIMRND(X)                                \
    X(dimrnd, setDimrnd, double, double, 45)                       \
    X(dimsah, setDimsah, bool, bool, 173)                          \
    X(dimscale, setDimscale, double, double, 40)                   \
    X(dimsd1, setDimsd1, bool, bool, 281)                          \
    X(dimsd2, setDimsd2, bool, bool, 282)                          \
    X(dimse1, setDimse1, bool, bool, 75)                           \
    X(dimse2, setDimse2, bool, bool, 76)                           \
    X(dimsoxd, setDimsoxd, bool, bool, 175)                        \
    X(dimtad, setDimtad, int, int, 77)                             \
    X(dimtdec, setDimtdec, int, int, 272)                          \
    X(dimtfac, setDimtfac, double, double, 146)                    \
    X(dimtih, setDimtih, bool, bool, 73)                           \
    X(dimtix, setDimtix, bool, bool, 174)                          \
    X(dimtm, setDimtm, double, double, 48)                         \
    X(dimtmove, setDimtmove, int, int, 279)                        \
    X(dimtofl, setDimtofl, bool, bool, 172)                        \
    X(dimtoh, setDimtoh, bool, bool, 74)                           \
    X(dimtol, setDimtol, bool, bool, 71)                           \
    X(dimtolj, setDimtolj, int, int, 283)                          \
    X(dimtp, setDimtp, double, double, 47)                         \
    X(dimtsz, setDimtsz, double, double, 142)                      \
    X(dimtvp, setDimtvp, double, double, 145)                      \
    X(dimtxsty, setDimtxsty, KcDbObjectId, KcDbObjectId, 340)      \
    X(dimtxt, setDimtxt, double, double, 140)                      \
    X(dimtzin, setDimtzin, int, int, 284)                          \
    X(dimupt, setDimupt, bool, bool, 288)                          \
    X(dimzin, setDimzin, int, int, 78)                             \
    X(dimfxlon, setDimfxlon, bool, bool, 290)                      \
    X(dimfxl, setDimfxl, double, double, 49)                       \
    X(dimltype, setDimltype, KcDbObjectId, KcDbObjectId, 345)      \
    X(dimltex1, setDimltex1, KcDbObjectId, KcDbObjectId, 346)      \
    X(dimltex2, setDimltex2, KcDbObjectId, KcDbObjectId, 347)      \
    X(dimarcsym, setDimarcsym, int, int, 90)

// All 67, in getter order.
#define KCDB_DIMVARS(X) KCDB_DIMVARS_TO_DIMLWE(X) KCDB_DIMVARS_FROM_DIMRND(X)

#define KCDB_DIMVAR_DECLARE_GETTER(getter, setter, Type, Param, code) virtual Type getter() const;
#define KCDB_DIMVAR_DECLARE_SETTER(getter, setter, Type, Param, code) virtual Kcad::ErrorStatus setter(Param value);

// The 67 virtual getters, then the 68 virtual setters, setDimpost (a null
// text is an empty one) between setDimlwe and setDimrnd.
#define KCDB_DIMVAR_DECLARE_ACCESSORS()                            \
    KCDB_DIMVARS(KCDB_DIMVAR_DECLARE_GETTER)                       \
    KCDB_DIMVARS_TO_DIMLWE(KCDB_DIMVAR_DECLARE_SETTER)             \
    virtual Kcad::ErrorStatus setDimpost(const char* value);       \
    KCDB_DIMVARS_FROM_DIMRND(KCDB_DIMVAR_DECLARE_SETTER)
