#pragma once

#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;

// The outside files a drawing depends on, as the texts a kyweb file's head
// lists, and the export of the pictures it carries. Each list function
// appends to its list and never empties it first; the font, reference and
// image lists are appended sorted and without repeats, the embedded-image
// lists in the order found. Everything is opened for read: taking the lists
// during a save records no undo and changes nothing. A null database, or a
// record that does not open, contributes nothing.
namespace Ky
{
// Per text style: its SHX file (or one without extension) lower-cased, its
// big font as "{big}name", its TrueType typeface as "{font}Face".
KYCAD_API void GetTheFontUsed(KcDbDatabase* database, std::vector<KyStringA>& fonts);
// The source file names of the image definitions as stored; with
// `skipEmbedded` those that carry their picture are left out.
KYCAD_API void GetTheImageUsed(KcDbDatabase* database, std::vector<KyStringA>& images, bool skipEmbedded);
// Per definition carrying a picture: its file name part immediately
// followed by its base64 text.
KYCAD_API void GetTheImageBase64Used(KcDbDatabase* database, std::vector<KyStringA>& images);
// The same for the given definitions, in their order.
KYCAD_API void GetTheImageBase64Used(const std::vector<KcDbObjectId>& definitions, std::vector<KyStringA>& images);
// The file name parts of the drawings the drawing references.
KYCAD_API void GetTheFromExternalReferenceUsed(KcDbDatabase* database, std::vector<KyStringA>& paths);
// Writes each carried picture into `folder` (empty: the working folder)
// under its definition's source file name. Without `keepExisting` an existing
// file of that name is replaced (deleted even when the definition carries
// no picture); with it an existing file is left. Names that are not a plain
// file name ("", ".", "..", or holding "/", "\\" or NUL) are passed by with
// nothing deleted or written. Failures are not reported.
KYCAD_API void WriteTheImageBase64ToFile(KcDbDatabase* database, const KyStringA& folder, bool keepExisting);
} // namespace Ky
