#pragma once

#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;

// The outside files a drawing depends on, as the texts a kyweb file's head
// lists. Each function appends to its list and never empties it first.
// The least the kyweb writer needs: every list gets nothing appended until
// the drawing usage lists come with raster images and external references.
namespace Ky
{
// The font files of the drawing's text styles.
KYCAD_API void GetTheFontUsed(KcDbDatabase* database, std::vector<KyStringA>& fonts);
// The source files of the drawing's images; with `skipEmbedded` those that
// carry their picture inside the drawing are left out.
KYCAD_API void GetTheImageUsed(KcDbDatabase* database, std::vector<KyStringA>& images, bool skipEmbedded);
// One text per image held inside the drawing.
KYCAD_API void GetTheImageBase64Used(KcDbDatabase* database, std::vector<KyStringA>& images);
// The drawings the drawing references.
KYCAD_API void GetTheFromExternalReferenceUsed(KcDbDatabase* database, std::vector<KyStringA>& paths);
} // namespace Ky
