/*
 * Writes a drawing's preloading description as one compact JSON string with rapidjson, filtering
 * the image list and merging the reference list on the way.
 */
#include "host/KyPreloadingJson.h"

#include <algorithm>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "KyFileUtils.h"
#include "KyStringConvert.h"

namespace
{
// What follows the marker in the names of the OLE images the engine writes
// itself: ".png" or "_NNN.png".
constexpr const char kOleImageMarker[] = "__kyole__";
constexpr size_t kOleImageTails[] = {4, 8};
constexpr const char kTzReference[] = "___ky___tz___.dwg";

bool isEngineOleImage(const std::string& name)
{
    // The last marker is used, so an earlier "__kyole__" in the name does not matter.
    const size_t marker = name.rfind(kOleImageMarker);
    if (marker == std::string::npos)
        return false;
    // Characters after the marker: "a__kyole__.png" has size 14 and the marker at 1, giving 14 - 1
    // - 9 = 4; "a__kyole___012.png" gives 8.
    const size_t tail = name.size() - marker - (sizeof(kOleImageMarker) - 1);
    return std::find(std::begin(kOleImageTails), std::end(kOleImageTails), tail) != std::end(kOleImageTails);
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeName(JsonWriter& writer, const KyStringA& name)
{
    const KyStringA utf8 = KyStringConvert::LocalToUtf8(name);
    // The length is passed explicitly, so the writer does not rely on a terminator.
    writer.String(utf8.c_str(), rapidjson::SizeType(utf8.size()));
}

void writeImages(JsonWriter& writer, const std::vector<KyStringA>& images)
{
    writer.StartArray();
    for (const KyStringA& image : images) {
        // URLs are dropped before reduction to a file name, so a URL's last segment is never
        // listed.
        if (KyT::isUrlPath(image))
            continue;
        const KyStringA name = KyT::AnalyzeFileName(image, true);
        if (!isEngineOleImage(std::string(name)))
            writeName(writer, name);
    }
    writer.EndArray();
}

void writeReferences(JsonWriter& writer, const std::vector<KyStringA>& references,
                     const std::set<std::string>* extra)
{
    std::vector<KyStringA> names;
    // Names from extra come first in the set's sorted order, and then each reference that extra
    // lacks; duplicates within references are kept.
    if (extra && !extra->empty()) {
        for (const std::string& name : *extra)
            names.emplace_back(name);
        for (const KyStringA& reference : references)
            if (extra->count(std::string(reference)) == 0)
                names.push_back(reference);
    } else {
        names = references;
    }
    writer.StartArray();
    for (const KyStringA& name : names)
        if (name != KyStringA(kTzReference))
            writeName(writer, name);
    writer.EndArray();
}
} // namespace

namespace KyPreloadingJson
{
std::string Build(bool tz, const std::string& sourceMd5, const std::vector<KyStringA>& images,
                  const std::vector<KyStringA>& references, const std::set<std::string>* extra)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("tz");
    writer.Bool(tz);
    writer.Key("src_file_md5");
    writer.String(sourceMd5.c_str(), rapidjson::SizeType(sourceMd5.size()));
    writer.Key("images");
    writeImages(writer, images);
    writer.Key("externalReference");
    writeReferences(writer, references, extra);
    writer.EndObject();
    // Built from the buffer's byte count.
    return std::string(buffer.GetString(), buffer.GetSize());
}
} // namespace KyPreloadingJson
