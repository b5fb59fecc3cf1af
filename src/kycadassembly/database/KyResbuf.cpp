// KyResbuf, the indexed list of typed values for hosts and extension code
// (see KyResbuf.h): adding and reading values by index, the resbuf chain in
// and out (Init, GetResbuf), and the JSON text form (getJson, setJson) of
// {"type", "dxf", "val"} objects.
//
// Each element is one resbuf node the container owns. The JSON reader
// converts every number from its text itself, since RapidJSON's own
// conversion misreads some, and parses iteratively so that deep nesting
// cannot exhaust the stack; a number beyond the largest double is refused.
// NaN and infinities, which the writer refuses, are written as null and read
// back as 0. An id read from text is kept only when it names a live object,
// else it is null; an attached object is written as a token, never its
// address, and is not read back.
#include "KyResbuf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "KcRxObject.h"
#include "KrxDbgUtils.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUncheckedObjectId.h"
#include "platform/KyDebugOutput.h"

namespace
{
// The kinds of the JSON form, and the default codes of the add operations.
constexpr int kTextKind = 1000;
constexpr int kAppNameKind = 1001;
constexpr int kPointKind = 1010;
constexpr int kRealKind = 1040;
constexpr int kLongKind = 1071;

bool isRealClass(int kind)
{
    return kind == KyRb::kReal || kind == KyRb::kAngle;
}

bool isPointClass(int kind)
{
    return kind == KyRb::kPoint || kind == KyRb::k3dPoint;
}

bool isTextClass(int kind)
{
    return kind == KyRb::kString || kind == KyRb::kDxf0 || kind == KyRb::kFilterOperator;
}

// `code` when its value class passes `suits`, else `fallback`.
template <class Suits>
int codeFor(int32_t code, Suits suits, int fallback)
{
    return code != KyResbuf::kDefaultCode && suits(Ky::DXFToType(code)) ? code : fallback;
}

// The number of a JSON member as a double; 0 when missing or not a number.
double numberOf(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsNumber() ? member->value.GetDouble() : 0.0;
}

// A JSON member that must be a 32-bit integer; 0 otherwise.
int intOf(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

// The low 32 bits of an integer value; 0 for anything else.
int32_t low32Of(const rapidjson::Value& value)
{
    if (value.IsInt())
        return value.GetInt();
    if (value.IsInt64())
        return int32_t(uint32_t(uint64_t(value.GetInt64())));
    if (value.IsUint64())
        return int32_t(uint32_t(value.GetUint64()));
    return 0;
}

// Whether a decimal number too large or too small for a double lies beyond
// the largest one (else it lies nearer 0 than the smallest).
bool beyondLargestDouble(const char* first, const char* last)
{
    if (first != last && *first == '-')
        ++first;
    // The power of ten just above the first significant digit.
    int64_t order = 0;
    bool significant = false;
    bool fraction = false;
    for (; first != last && *first != 'e' && *first != 'E'; ++first) {
        if (*first == '.') {
            fraction = true;
            continue;
        }
        significant = significant || *first != '0';
        if (significant && !fraction)
            ++order;
        else if (!significant && fraction)
            --order;
    }
    if (!significant)
        return false;
    int64_t exponent = 0;
    bool negative = false;
    if (first != last)
        ++first;
    if (first != last && (*first == '-' || *first == '+'))
        negative = *first++ == '-';
    // Far past any double either way: the digits beyond change nothing.
    constexpr int64_t kFarExponent = int64_t(1) << 40;
    for (; first != last && exponent < kFarExponent; ++first)
        exponent = exponent * 10 + (*first - '0');
    return order + (negative ? -exponent : exponent) > 0;
}

// Parse events into a document, with every number converted here from its
// text: RapidJSON's own conversion reads some texts wrongly ("1e-339" written
// with a long fraction gives a huge negative real, "1.8e308" NaN) and
// overflows an int on a long negative exponent.
class ExactNumberHandler
{
public:
    explicit ExactNumberHandler(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool value) { return m_document.Bool(value); }
    bool Int(int value) { return m_document.Int(value); }
    bool Uint(unsigned value) { return m_document.Uint(value); }
    bool Int64(int64_t value) { return m_document.Int64(value); }
    bool Uint64(uint64_t value) { return m_document.Uint64(value); }
    bool Double(double value) { return m_document.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { return m_document.EndObject(count); }
    bool StartArray() { return m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_document.EndArray(count); }

    // An integer that fits 64 bits stays one; anything else becomes the
    // nearest double, a signed 0 below the smallest. Beyond the largest
    // double the text is refused, as RapidJSON refuses "1e400".
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* last = text + length;
        if (std::none_of(text, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
            if (*text == '-') {
                int64_t value = 0;
                if (std::from_chars(text, last, value).ec == std::errc())
                    return m_document.Int64(value);
            } else {
                uint64_t value = 0;
                if (std::from_chars(text, last, value).ec == std::errc())
                    return m_document.Uint64(value);
            }
        }
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(text, last, value);
        if (result.ec == std::errc())
            return m_document.Double(value);
        if (result.ec != std::errc::result_out_of_range || beyondLargestDouble(text, last))
            return false;
        return m_document.Double(*text == '-' ? -0.0 : 0.0);
    }

private:
    rapidjson::Document& m_document;
};

// Parses `text` into `document`; false when it is no JSON text. The
// iterative parser keeps its own stack on the heap, so a deeply nested text
// cannot exhaust the thread's stack.
bool parseJson(const char* text, rapidjson::Document& document)
{
    bool parsed = false;
    auto parse = [text, &parsed](rapidjson::Document& target) {
        ExactNumberHandler handler(target);
        rapidjson::StringStream stream(text);
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler)
                      .IsError();
        return parsed;
    };
    document.Populate(parse);
    return parsed;
}

void writeReal(rapidjson::Writer<rapidjson::StringBuffer>& writer, double value)
{
    // The writer refuses NaN and infinities.
    if (std::isfinite(value))
        writer.Double(value);
    else
        writer.Null();
}

// Writes the node as {"type", "dxf", "val"}; false for a node of no kind.
bool writeNode(rapidjson::Writer<rapidjson::StringBuffer>& writer, const resbuf& node, int32_t index)
{
    const int code = node.type;
    const int kind = Ky::DXFToType(code);
    int jsonKind = 0;
    if (code == KyRb::kDxf0)
        jsonKind = KyRb::kDxf0;
    else if (KyRb::isObjectReference(code))
        jsonKind = KyRb::kObjectId;
    else if (code == KyRb::kTempObject)
        jsonKind = KyRb::kTempObject;
    else if (code == kAppNameKind)
        jsonKind = kAppNameKind;
    else if (isRealClass(kind))
        jsonKind = kRealKind;
    else if (isPointClass(kind))
        jsonKind = kPointKind;
    else if (kind == KyRb::kShort || kind == KyRb::kLong)
        jsonKind = kLongKind;
    else if (kind == KyRb::kString || kind == KyRb::kFilterOperator)
        jsonKind = kTextKind;
    else
        return false;

    writer.StartObject();
    writer.Key("type");
    writer.Int(jsonKind);
    writer.Key("dxf");
    writer.Int(code);
    writer.Key("val");
    switch (jsonKind) {
    case KyRb::kObjectId:
        writer.Int64(KrxDbgUtils::objIdToIdIndex(KyUncheckedObjectId(node.value.id)));
        break;
    case KyRb::kTempObject:
        // A token, never the object's address.
        writer.Int(index);
        break;
    case kRealKind:
        writeReal(writer, node.value.real);
        break;
    case kPointKind:
        writer.StartObject();
        writer.Key("x");
        writeReal(writer, node.value.point[0]);
        writer.Key("y");
        writeReal(writer, node.value.point[1]);
        writer.Key("z");
        writeReal(writer, node.value.point[2]);
        writer.EndObject();
        break;
    case kLongKind:
        writer.Int(kind == KyRb::kShort ? int32_t(node.value.shortValue) : node.value.longValue);
        break;
    default:
        writer.String(node.value.string ? node.value.string : "");
        break;
    }
    writer.EndObject();
    return true;
}
} // namespace

KyResbuf::~KyResbuf()
{
    Clear();
}

resbuf* KyResbuf::append(int code)
{
    resbuf* node = Ky::kcutNewRb(code);
    if (node)
        m_nodes.push_back(node);
    return node;
}

const resbuf* KyResbuf::nodeAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_nodes[size_t(index)] : nullptr;
}

void KyResbuf::AddDouble(double value, int32_t code)
{
    if (resbuf* node = append(codeFor(code, isRealClass, kRealKind)))
        node->value.real = value;
}

void KyResbuf::AddLong(int32_t value, int32_t code)
{
    const auto isInteger = [](int kind) { return kind == KyRb::kLong || kind == KyRb::kShort; };
    if (resbuf* node = append(codeFor(code, isInteger, kLongKind)))
        node->value.longValue = value;
}

void KyResbuf::AddPoint(const KcGePoint3d& value, int32_t code)
{
    if (resbuf* node = append(codeFor(code, isPointClass, kPointKind))) {
        node->value.point[0] = value.x;
        node->value.point[1] = value.y;
        node->value.point[2] = value.z;
    }
}

void KyResbuf::AddString(const char* text, int32_t code)
{
    if (resbuf* node = append(codeFor(code, isTextClass, kTextKind)))
        Ky::kcutNewString(text ? text : "", node->value.string);
}

void KyResbuf::AddObjectId(int64_t id, int32_t code)
{
    const int kind = code != kDefaultCode && KyRb::isObjectReference(code) ? code : KyRb::kObjectId;
    if (resbuf* node = append(kind))
        node->value.id = id;
}

void KyResbuf::AddObject(KcRxObject*& object)
{
    resbuf* node = append(KyRb::kTempObject);
    if (!node)
        return;
    node->value.object = object;
    object = nullptr;
}

void KyResbuf::AddAppName(const char* name)
{
    append(KyRb::kXdataStart);
    if (resbuf* node = append(kAppNameKind))
        Ky::kcutNewString(name ? name : "", node->value.string);
}

double KyResbuf::AtDouble(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const bool found = node && isRealClass(Ky::DXFToType(node->type));
    if (ok)
        *ok = found;
    return found ? node->value.real : 0.0;
}

int32_t KyResbuf::AtLong(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const int kind = node ? Ky::DXFToType(node->type) : 0;
    const bool found = kind == KyRb::kLong || kind == KyRb::kShort;
    if (ok)
        *ok = found;
    if (!found)
        return 0;
    return kind == KyRb::kShort ? int32_t(node->value.shortValue) : node->value.longValue;
}

KcGePoint3d KyResbuf::AtPoint(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const bool found = node && isPointClass(Ky::DXFToType(node->type));
    if (ok)
        *ok = found;
    return found ? KcGePoint3d(node->value.point[0], node->value.point[1], node->value.point[2]) : KcGePoint3d();
}

KyStringA KyResbuf::AtString(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const bool found = node && isTextClass(Ky::DXFToType(node->type));
    if (ok)
        *ok = found;
    return found && node->value.string ? KyStringA(node->value.string) : KyStringA();
}

int64_t KyResbuf::AtObjectId(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const bool found = node && KyRb::isObjectReference(node->type);
    if (ok)
        *ok = found;
    return found ? node->value.id : 0;
}

KcRxObject* KyResbuf::AtObject(int32_t index, bool* ok) const
{
    const resbuf* node = nodeAt(index);
    const bool found = node && node->type == KyRb::kTempObject;
    if (ok)
        *ok = found;
    return found ? node->value.object : nullptr;
}

int32_t KyResbuf::ItemDataDxf(int32_t index) const
{
    const resbuf* node = nodeAt(index);
    return node ? node->type : KyRb::kError;
}

int32_t KyResbuf::ItemDataType(int32_t index) const
{
    const resbuf* node = nodeAt(index);
    return node ? Ky::DXFToType(node->type) : KyRb::kError;
}

void KyResbuf::Clear()
{
    for (resbuf* node : m_nodes)
        Ky::kcutRelRb(node);
    m_nodes.clear();
}

void KyResbuf::Remove(int32_t index)
{
    if (!nodeAt(index))
        return;
    Ky::kcutRelRb(m_nodes[size_t(index)]);
    m_nodes.erase(m_nodes.begin() + index);
}

void KyResbuf::Init(resbuf*& list)
{
    Clear();
    for (resbuf* node = list; node;) {
        resbuf* next = node->next;
        node->next = nullptr;
        m_nodes.push_back(node);
        node = next;
    }
    list = nullptr;
}

resbuf* KyResbuf::GetResbuf() const
{
    resbuf* head = nullptr;
    resbuf* last = nullptr;
    for (const resbuf* node : m_nodes) {
        resbuf* copy = Ky::DuplicateResBufNode(node);
        if (!copy)
            continue;
        (last ? last->next : head) = copy;
        last = copy;
    }
    return head;
}

void KyResbuf::PrintData() const
{
    for (const resbuf* node : m_nodes)
        Ky::PrintResbufChain(node);
}

void KyResbuf::getDoubleArray(KcArray<double>& values) const
{
    values.removeAll();
    for (const resbuf* node : m_nodes)
        if (isRealClass(Ky::DXFToType(node->type)))
            values.append(node->value.real);
}

void KyResbuf::getPoint3dArray(KcArray<KcGePoint3d>& points) const
{
    points.removeAll();
    for (const resbuf* node : m_nodes)
        if (isPointClass(Ky::DXFToType(node->type)))
            points.append(KcGePoint3d(node->value.point[0], node->value.point[1], node->value.point[2]));
}

bool KyResbuf::getJson(std::string& json) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (int32_t index = 0; index < GetCount(); ++index)
        writeNode(writer, *m_nodes[size_t(index)], index);
    writer.EndArray();
    json.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool KyResbuf::setJson(const char* text)
{
    Clear();
    if (!text)
        return false;
    rapidjson::Document document;
    if (!parseJson(text, document) || !document.IsArray())
        return false;
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject())
            continue;
        const int kind = intOf(element, "type");
        const int dxf = intOf(element, "dxf");
        const int code = dxf != 0 ? dxf : kind;
        const auto val = element.FindMember("val");
        const rapidjson::Value* value = val != element.MemberEnd() ? &val->value : nullptr;
        const char* valueText = value && value->IsString() ? value->GetString() : "";
        switch (kind) {
        case kTextKind:
        case kAppNameKind:
            AddString(valueText, code);
            break;
        case KyRb::kDxf0:
            AddString(valueText, KyRb::kDxf0);
            break;
        case kPointKind:
            if (value && value->IsObject())
                AddPoint(KcGePoint3d(numberOf(*value, "x"), numberOf(*value, "y"), numberOf(*value, "z")), code);
            else
                AddPoint(KcGePoint3d(), code);
            break;
        case kRealKind:
            AddDouble(value && value->IsNumber() ? value->GetDouble() : 0.0, code);
            break;
        case kLongKind:
            AddLong(value ? low32Of(*value) : 0, code);
            break;
        case KyRb::kObjectId: {
            // Host text names only live ids; anything else is the null id.
            KcDbObjectId id;
            id.setFromOldId(value && value->IsInt64() ? value->GetInt64() : 0);
            AddObjectId(id.asOldId(), code);
            break;
        }
        case KyRb::kXdataStart:
            // Any code a node holds, but that of an attached object, which
            // only AddObject makes.
            append(code == int16_t(code) && int16_t(code) != KyRb::kTempObject ? code : KyRb::kXdataStart);
            break;
        case KyRb::kTempObject:
            KyPlatform::OutputDebugText("ky:not support kEntity type data");
            break;
        default:
            break;
        }
    }
    return true;
}
