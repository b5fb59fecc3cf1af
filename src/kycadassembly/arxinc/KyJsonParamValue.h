#pragma once

#include <map>
#include <memory>
#include <string>

#include "KyExport.h"

// Named parameters that a host passes as a JSON object text, with booleans
// set in code on top. Values set with setBool win over the text and keep
// their first value. A text that is not a JSON object (an array, a damaged
// text, none) gives no values of its own. Copies copy the set values and share
// the one parsed text.
// thread: one at a time.
class KYCAD_API KyJsonParamValue
{
public:
    // Parses `text` (null: no text). Nesting depth does not reach the stack.
    explicit KyJsonParamValue(const char* text = nullptr);
    ~KyJsonParamValue();
    KyJsonParamValue(const KyJsonParamValue& other);
    KyJsonParamValue& operator=(const KyJsonParamValue& other);

    // The value set with setBool for `key`, else the text's member `key` when
    // it holds a boolean: true with `value` filled. False, `value` untouched,
    // otherwise (a null key included).
    bool getBool(const char* key, bool& value) const;
    // Stores the value unless the key was set before; a null key is ignored.
    void setBool(const char* key, bool value);

private:
    struct Document;

    std::map<std::string, bool> m_values;
    std::shared_ptr<const Document> m_document;
};
