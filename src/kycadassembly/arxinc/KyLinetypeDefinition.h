#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLinetypeTableRecord;

// One element of a linetype pattern while it is read: a dash, or a dash
// that carries a text or a shape drawn with `style`.
struct KyLinetypeElement
{
    enum Kind : int32_t
    {
        kDash = 0,
        kText = 1,
        kShape = 2,
    };
    Kind kind = kDash;
    double length = 0.0;
    std::string text;
    KcDbObjectId style;
    double scale = 1.0;
    // Rotation against the UCS rather than along the line.
    bool ucsOriented = false;
    // Radians.
    double rotation = 0.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    int32_t shapeNumber = 0;
};

namespace Ky
{
// A new, unnamed linetype (in no table) with one dash per element, in
// order: its length and, for a text or shape, the text or shape number,
// style (when valid), offset, scale, rotation and orientation. Not scaled to
// fit. Null for no element.
KYCAD_API KcDbLinetypeTableRecord* NewLinetypeRecord(const std::vector<KyLinetypeElement>& elements);

// A new, unnamed linetype (in no table: the caller adds or deletes it) from
// the pattern line of a linetype file: comma-separated dash lengths, each
// optionally followed by a bracket that puts a text (["text",style,...]) or a
// shape ([name,file.shx,...]) on it, with the parameters A= or R= (degrees),
// S=, X= and Y=. Text styles are looked up by name in `database`; a shape
// file gets the shape-file text style that names it, made (and added) when
// the database has none and the font manager loads the file. At most 2048
// characters are read. Null for a null or empty definition, one without an
// element, or a bracket parameter of another letter (styles made for earlier
// brackets stay).
KYCAD_API KcDbLinetypeTableRecord* CreateLinetypeRecord(const char* definition, KcDbDatabase* database);
} // namespace Ky
