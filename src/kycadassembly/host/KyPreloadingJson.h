#pragma once

#include <set>
#include <string>
#include <vector>

#include "KyStringA.h"

// The text of a drawing's preloading file, which tells a host before it opens
// the drawing which images and referenced drawings it needs. One compact JSON
// object with "tz", "src_file_md5", "images" and "externalReference", in that
// order.
namespace KyPreloadingJson
{
// `images`: the image files the drawing refers to without embedding them, as
// it names them; URLs are left out, the others reduced to their file name,
// and OLE images the engine wrote itself (a name whose last "__kyole__" is
// followed by exactly 4 or 8 characters) are left out. `references`: the
// drawing's external references; `extra` (may be null), in set order, goes
// ahead of those of them it lacks. The engine's own "___ky___tz___.dwg"
// reference is never listed. Names are turned from the local code page into
// UTF-8.
std::string Build(bool tz, const std::string& sourceMd5, const std::vector<KyStringA>& images,
                  const std::vector<KyStringA>& references, const std::set<std::string>* extra);
} // namespace KyPreloadingJson
