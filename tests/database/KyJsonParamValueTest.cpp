/*
 * Tests that KyJsonParamValue's getBool answers only for boolean members of a top-level JSON
 * object, and that setBool values win over the text. They also check that copies and assignments
 * carry the parsed text and the set values. Null, broken and deeply nested texts must yield
 * nothing and must not crash. The boolOf helper runs getBool and returns whether it found the key
 * along with the resulting out value.
 */
#include <gtest/gtest.h>

#include <string>

#include "KyJsonParamValue.h"

namespace
{
// What getBool answers for the key, with `start` as the out value before.
std::pair<bool, bool> boolOf(const KyJsonParamValue& parameters, const char* key, bool start = false)
{
    // The out value starts at `start`, so the caller can tell whether getBool touched it on a
    // miss.
    bool value = start;
    const bool found = parameters.getBool(key, value);
    return {found, value};
}

TEST(KyJsonParamValue, ReadsBooleanMembersOfAnObjectOnly)
{
    struct Case
    {
        const char* text;
        const char* key;
        bool found;
        bool value;
    };
    // Numbers and strings that look like booleans count as missing. So do a top-level array,
    // truncated text, empty text and a null key.
    const Case cases[] = {
        {R"({"clone_object_dictionary": true})", "clone_object_dictionary", true, true},
        {R"({"clone_object_dictionary": false})", "clone_object_dictionary", true, false},
        {R"({"clone_object_dictionary": 1})", "clone_object_dictionary", false, false},
        {R"({"clone_object_dictionary": "true"})", "clone_object_dictionary", false, false},
        {R"({"other": true})", "clone_object_dictionary", false, false},
        {R"([{"clone_object_dictionary": true}])", "clone_object_dictionary", false, false},
        {R"({"clone_object_dictionary": true)", "clone_object_dictionary", false, false},
        {"", "clone_object_dictionary", false, false},
        {R"({"a": true})", nullptr, false, false},
        // A number whose exponent and fraction together pass the int range.
        {R"({"n": 0.00000000001e-2147483639, "clone_object_dictionary": true})", "clone_object_dictionary", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KyJsonParamValue parameters(c.text);
        // The out value stays as it was when nothing is found.
        const auto answer = boolOf(parameters, c.key, true);
        EXPECT_EQ(answer.first, c.found);
        EXPECT_EQ(answer.second, c.found ? c.value : true);
    }
}

TEST(KyJsonParamValue, SetValuesWinAndKeepTheirFirstValue)
{
    KyJsonParamValue parameters(R"({"a": false})");
    // The first set value for a key wins over later sets and over the text's false.
    parameters.setBool("a", true);
    parameters.setBool("a", false);
    parameters.setBool("b", false);
    EXPECT_EQ(boolOf(parameters, "a"), std::make_pair(true, true));
    EXPECT_EQ(boolOf(parameters, "b", true), std::make_pair(true, false));

    // An array gives nothing of its own, only what was set.
    KyJsonParamValue array("[true, false]");
    EXPECT_FALSE(boolOf(array, "0").first);
    array.setBool("x", true);
    EXPECT_EQ(boolOf(array, "x"), std::make_pair(true, true));
    EXPECT_FALSE(boolOf(array, "y").first);
}

TEST(KyJsonParamValue, CopiesShareTheTextAndCopyTheSetValues)
{
    KyJsonParamValue original(R"({"a": true})");
    original.setBool("b", true);
    // The copy is taken after "b" is set and before "c", so it sees "a" and "b" but not "c".
    KyJsonParamValue copy(original);
    original.setBool("c", true);
    EXPECT_EQ(boolOf(copy, "a"), std::make_pair(true, true));
    EXPECT_EQ(boolOf(copy, "b"), std::make_pair(true, true));
    EXPECT_FALSE(boolOf(copy, "c").first);

    KyJsonParamValue assigned;
    assigned.setBool("a", false);
    // Assignment drops the target's own set "a" (false), so "a" reads as the source's text value,
    // true.
    assigned = original;
    EXPECT_EQ(boolOf(assigned, "a"), std::make_pair(true, true));
    EXPECT_EQ(boolOf(assigned, "c"), std::make_pair(true, true));
    // The source may go first: the copy keeps the parsed text alive.
    {
        KyJsonParamValue shortLived(R"({"d": true})");
        assigned = shortLived;
    }
    EXPECT_EQ(boolOf(assigned, "d"), std::make_pair(true, true));
}

TEST(KyJsonParamValue, NullAndDeeplyNestedTextsGiveNoValues)
{
    const KyJsonParamValue none(nullptr);
    EXPECT_FALSE(boolOf(none, "a").first);

    // 100000 unclosed brackets must fail quietly rather than recurse without bound.
    const std::string open(100000, '[');
    const KyJsonParamValue unclosed(open.c_str());
    EXPECT_FALSE(boolOf(unclosed, "a").first);

    const std::string closed = open + std::string(100000, ']');
    const KyJsonParamValue nested(closed.c_str());
    EXPECT_FALSE(boolOf(nested, "a").first);

    // The nesting sits after "a", so "a" must still be readable despite it.
    const std::string deepObject = R"({"a": true, "b": )" + closed + "}";
    const KyJsonParamValue withDeepMember(deepObject.c_str());
    EXPECT_EQ(boolOf(withDeepMember, "a"), std::make_pair(true, true));
}
} // namespace
