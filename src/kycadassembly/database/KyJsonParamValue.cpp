#include "KyJsonParamValue.h"

#include <rapidjson/document.h>

struct KyJsonParamValue::Document
{
    std::string text;
    rapidjson::Document parsed;
    // The text parsed to a JSON object.
    bool isObject = false;
};

KyJsonParamValue::KyJsonParamValue(const char* text)
{
    if (!text)
        return;
    auto document = std::make_shared<Document>();
    document->text = text;
    // The iterative parser keeps its own stack on the heap, so a deeply
    // nested text cannot exhaust the thread's stack. Numbers stay text: only
    // booleans are read, and RapidJSON's conversion of a number with a long
    // negative exponent overflows an int and reads past its table of powers.
    document->parsed.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
        document->text.c_str());
    document->isObject = !document->parsed.HasParseError() && document->parsed.IsObject();
    m_document = std::move(document);
}

KyJsonParamValue::~KyJsonParamValue() = default;

KyJsonParamValue::KyJsonParamValue(const KyJsonParamValue& other) = default;

KyJsonParamValue& KyJsonParamValue::operator=(const KyJsonParamValue& other) = default;

bool KyJsonParamValue::getBool(const char* key, bool& value) const
{
    if (!key)
        return false;
    const auto set = m_values.find(key);
    if (set != m_values.end()) {
        value = set->second;
        return true;
    }
    if (!m_document || !m_document->isObject)
        return false;
    const rapidjson::Value& object = m_document->parsed;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsBool())
        return false;
    value = member->value.GetBool();
    return true;
}

void KyJsonParamValue::setBool(const char* key, bool value)
{
    if (key)
        m_values.emplace(key, value);
}
