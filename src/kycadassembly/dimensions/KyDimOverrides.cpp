/*
 * Reads and writes a dimension's own dimension-variable values in the "DSTYLE" section of its
 * extended data. findStart walks to the first 1001 item, then to the first 1000 "DSTYLE" item
 * after it, then to the next 1002 item. From there, findValue and write step over key/value pairs
 * until they reach a 1002 item. write edits the list in place, and replaces the whole list when it
 * has no section; workingList supplies a copy that always has one.
 */
#include "KyDimOverrides.h"

#include <cstdint>

#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyStringA.h"

namespace
{
constexpr int kOverrideAppCode = 1001;
constexpr int kOverrideNameCode = 1000;
constexpr int kOverrideBraceCode = 1002;
constexpr int kOverrideKeyCode = 1070;

// The class test comes before value.string is read, and the name matches in any letter case.
bool overrideIsSectionName(const resbuf* item)
{
    return item->type == kOverrideNameCode && Ky::DXFToType(item->type) == KyRb::kString && item->value.string &&
           KyStringA(item->value.string).CompareNoCase("DSTYLE") == 0;
}

resbuf* overrideFirstOf(resbuf* from, int code)
{
    while (from && from->type != code)
        from = from->next;
    return from;
}

resbuf* overrideSectionNameAfter(resbuf* from)
{
    while (from && !overrideIsSectionName(from))
        from = from->next;
    return from;
}

// The key of a pair: its integer value's low 16 bits sign-extended; false for
// an item that holds no integer.
bool overrideKeyOf(const resbuf* key, int& code)
{
    const int kind = Ky::DXFToType(key->type);
    // A long key keeps only its low 16 bits as a signed short: 0x0001FFFF gives -1, and 0x00010028
    // gives 40.
    if (kind == KyRb::kShort)
        code = key->value.shortValue;
    else if (kind == KyRb::kLong)
        code = int16_t(uint16_t(uint32_t(key->value.longValue) & 0xFFFFu));
    else
        return false;
    return true;
}

bool overrideFits(const resbuf* value, KyDimOverrides::Kind kind)
{
    const int valueClass = Ky::DXFToType(value->type);
    switch (kind) {
    case KyDimOverrides::Kind::kReal:
        return valueClass == KyRb::kReal;
    case KyDimOverrides::Kind::kInteger:
        return valueClass == KyRb::kShort || valueClass == KyRb::kLong;
    case KyDimOverrides::Kind::kText:
        return valueClass == KyRb::kString;
    }
    return false;
}

KyDimOverrides::Kind overrideKindOf(const resbuf& value)
{
    switch (Ky::DXFToType(value.type)) {
    case KyRb::kReal:
        return KyDimOverrides::Kind::kReal;
    case KyRb::kShort:
    case KyRb::kLong:
        return KyDimOverrides::Kind::kInteger;
    default:
        return KyDimOverrides::Kind::kText;
    }
}

// Calls visit(key, value) for each pair from `start` up to the closing brace,
// until it answers false.
template <class Visit>
void overrideForEachPair(resbuf* start, Visit&& visit)
{
    // Each step takes two items. A key whose next item is missing or is a brace ends the walk, so
    // a lone trailing key is never visited.
    for (resbuf* key = start; key && key->type != kOverrideBraceCode;) {
        resbuf* value = key->next;
        if (!value || value->type == kOverrideBraceCode)
            return;
        if (!visit(key, value))
            return;
        key = value->next;
    }
}

// Gives `target` the value of `value` (of the same kind).
void overrideReplaceValue(resbuf* target, const resbuf& value)
{
    // The branch follows the target's class, which overrideFits has already matched to the value's
    // kind. A long target keeps its high 16 bits and takes the value's shortValue in the low 16:
    // 0x00050003 written with 7 becomes 0x00050007.
    const int valueClass = Ky::DXFToType(target->type);
    if (valueClass == KyRb::kReal) {
        target->value.real = value.value.real;
    } else if (valueClass == KyRb::kShort) {
        target->value.shortValue = value.value.shortValue;
    } else if (valueClass == KyRb::kLong) {
        const uint32_t kept = uint32_t(target->value.longValue) & 0xFFFF0000u;
        target->value.longValue = int32_t(kept | (uint32_t(uint16_t(value.value.shortValue))));
    } else {
        Ky::kcutDelString(target->value.string);
        Ky::kcutNewString(value.value.string, target->value.string);
    }
}

// A new pair for `value`.
resbuf* overrideNewPair(int code, const resbuf& value)
{
    // Builds two items: a 1070 key item and an item with the value's own type code. An integer is
    // stored from its shortValue, and a null text is stored as empty.
    switch (overrideKindOf(value)) {
    case KyDimOverrides::Kind::kReal:
        return Ky::kcutBuildList(kOverrideKeyCode, code, int(value.type), value.value.real, 0);
    case KyDimOverrides::Kind::kInteger:
        return Ky::kcutBuildList(kOverrideKeyCode, code, int(value.type), int(value.value.shortValue), 0);
    case KyDimOverrides::Kind::kText:
        return Ky::kcutBuildList(kOverrideKeyCode, code, int(value.type),
                                 value.value.string ? value.value.string : "", 0);
    }
    return nullptr;
}

resbuf* overrideFreshSection()
{
    return Ky::kcutBuildList(kOverrideAppCode, "ACAD", kOverrideNameCode, "DSTYLE", kOverrideBraceCode, "{",
                             kOverrideBraceCode, "}", 0);
}
} // namespace

// For 1001 "ACAD", 1000 "DSTYLE", 1002 "{", 1070 40, 1040 2.5, 1002 "}" the result is the 1070
// item, with `brace` on the "{". A brace followed by nothing or by another brace gives the brace
// itself.
resbuf* KyDimOverrides::findStart(resbuf* chain, resbuf** brace)
{
    if (brace)
        *brace = nullptr;
    resbuf* app = overrideFirstOf(chain, kOverrideAppCode);
    resbuf* name = app ? overrideSectionNameAfter(app->next) : nullptr;
    resbuf* opening = name ? overrideFirstOf(name->next, kOverrideBraceCode) : nullptr;
    if (!opening)
        return nullptr;
    if (brace)
        *brace = opening;
    resbuf* start = opening->next;
    return start && start->type != kOverrideBraceCode ? start : opening;
}

const resbuf* KyDimOverrides::findValue(const resbuf* chain, int code, Kind kind)
{
    resbuf* brace = nullptr;
    resbuf* start = findStart(const_cast<resbuf*>(chain), &brace);
    if (!start || start == brace)
        return nullptr;
    const resbuf* found = nullptr;
    // The first pair with this code and a value of the asked kind wins. A pair with this code but
    // another kind is passed over.
    overrideForEachPair(start, [&](resbuf* key, resbuf* value) {
        int keyCode = 0;
        if (overrideKeyOf(key, keyCode) && keyCode == code && overrideFits(value, kind)) {
            found = value;
            return false;
        }
        return true;
    });
    return found;
}

resbuf* KyDimOverrides::workingList(const resbuf* acad)
{
    resbuf* list = Ky::DuplicateResBuf(acad);
    resbuf* app = overrideFirstOf(list, kOverrideAppCode);
    if (!app) {
        Ky::kcutRelRb(list);
        return nullptr;
    }
    if (!overrideSectionNameAfter(app->next))
        Ky::GetLastResBuf(list)->next =
            Ky::kcutBuildList(kOverrideNameCode, "DSTYLE", kOverrideBraceCode, "{", kOverrideBraceCode, "}", 0);
    return list;
}

void KyDimOverrides::write(resbuf*& list, int code, const resbuf& value)
{
    resbuf* brace = nullptr;
    resbuf* start = findStart(list, &brace);
    // Without a section, every item of the list is released, and the list becomes a fresh "ACAD"
    // section with empty braces.
    if (!start) {
        Ky::kcutRelRb(list);
        list = overrideFreshSection();
        start = findStart(list, &brace);
        if (!start)
            return;
    }
    const Kind kind = overrideKindOf(value);
    bool replaced = false;
    bool heldOtherKind = false;
    if (start != brace) {
        overrideForEachPair(start, [&](resbuf* key, resbuf* item) {
            int keyCode = 0;
            if (!overrideKeyOf(key, keyCode) || keyCode != code)
                return true;
            if (overrideFits(item, kind)) {
                overrideReplaceValue(item, value);
                replaced = true;
                return false;
            }
            // A pair of another kind stops a new pair from being added. The walk still goes on,
            // since a later pair with this code may fit.
            heldOtherKind = true;
            return true;
        });
    }
    if (replaced || heldOtherKind)
        return;
    resbuf* pair = overrideNewPair(code, value);
    if (!pair)
        return;
    // The new pair goes after the first pair when the section starts with a 1070 key and a
    // non-brace item; otherwise it goes right after the opening brace. Writing 41 into "{ 1070 40,
    // 1040 2.5 }" gives "{ 1070 40, 1040 2.5, 1070 41, value }".
    resbuf* after = brace;
    if (start != brace && start->type == kOverrideKeyCode && start->next && start->next->type != kOverrideBraceCode)
        after = start->next;
    // The new pair is two items long, so its second item links to whatever followed the insertion
    // point.
    pair->next->next = after->next;
    after->next = pair;
}
