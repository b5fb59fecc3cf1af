/*
 * Keeps a dictionary's entries in a multimap ordered by KyDictionaryKeyLess, which compares keys
 * byte by byte with ASCII letters folded to lower case, so "abc" and "ABC" are equivalent keys.
 * Erased ids stay in the map as dead entries until they are purged. find and the iterator pass
 * over dead entries, while findId, findErasedIncluded and setPosition see them. newAnonymousKey
 * numbers a fresh "*UKY" key above the largest one present, and the iterator keeps a pointer into
 * the imp's map.
 */
#include "KcDbDictionaryImp.h"

#include <climits>
#include <cstdlib>

#include "KcDbSymbolTableImp.h"
#include "KcRxClass.h"
#include "KyNumeric.h"

namespace
{
const char kAnonymousPrefix[] = "*UKY";

// Bytes from 0x80 up stay as they are: tolower must never see them.
unsigned char foldedByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x80 ? static_cast<unsigned char>(tolower(byte)) : byte;
}
} // namespace

// Keys are compared over their common length; when that part folds equal, the shorter key sorts
// first, so "Layer" comes before "LAYER2".
bool KyDictionaryKeyLess::operator()(const KyStringA& left, const KyStringA& right) const
{
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    for (size_t i = 0; i < common; ++i) {
        const unsigned char a = foldedByte(left[i]);
        const unsigned char b = foldedByte(right[i]);
        if (a != b)
            return a < b;
    }
    return left.size() < right.size();
}

KcDbDictionaryImp::KcDbDictionaryImp(KcDbDictionary* dictionary) : KcDbObjectImp(dictionary) {}

KcDbDictionaryImp::~KcDbDictionaryImp() = default;

bool KcDbDictionaryImp::isDeadEntry(const KcDbObjectId& id)
{
    return id.isObjectEraseSataus();
}

KcDbDictionaryImp::EntryMap::iterator KcDbDictionaryImp::find(const char* key)
{
    const KyStringA wanted(key);
    // lower_bound gives the first key not less than `wanted`; if `wanted` is still less than that
    // key, no equivalent key exists.
    auto entry = m_entries.lower_bound(wanted);
    if (entry == m_entries.end() || KyDictionaryKeyLess()(wanted, entry->first))
        return m_entries.end();
    // Erased entries keep their keys until they are purged, so a live entry
    // may follow any number of dead ones whose keys differ only in case.
    const KyDictionaryKeyLess less;
    for (; entry != m_entries.end() && !less(wanted, entry->first); ++entry)
        if (!isDeadEntry(entry->second))
            return entry;
    return m_entries.end();
}

KcDbDictionaryImp::EntryMap::const_iterator KcDbDictionaryImp::find(const char* key) const
{
    // Reuses the mutable search by casting away const; nothing is modified.
    return const_cast<KcDbDictionaryImp*>(this)->find(key);
}

KcDbObjectId KcDbDictionaryImp::findErasedIncluded(const char* key) const
{
    const auto live = find(key);
    if (live != m_entries.end())
        return live->second;
    // When no live entry matches, the first non-null id among the equivalent keys is returned even
    // if it is erased, and a null id is returned when there is none.
    const auto range = m_entries.equal_range(KyStringA(key));
    for (auto entry = range.first; entry != range.second; ++entry)
        if (!entry->second.isNull())
            return entry->second;
    return KcDbObjectId();
}

// A linear scan in key order over all entries, dead ones included; the first match wins.
KcDbDictionaryImp::EntryMap::iterator KcDbDictionaryImp::findId(const KcDbObjectId& id)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
        if (entry->second == id)
            return entry;
    return m_entries.end();
}

// Only keys longer than the prefix, starting with it, and whose tail KyT::IsNumerical accepts are
// counted. For example, "*UKY2", "*UKY10" and "*UKYx" give a largest number of 10, so "*UKY11" is
// tried first.
KyStringA KcDbDictionaryImp::newAnonymousKey() const
{
    const size_t prefixLength = sizeof(kAnonymousPrefix) - 1;
    long long largest = 0;
    for (const auto& entry : m_entries) {
        const KyStringA& key = entry.first;
        if (key.size() <= prefixLength || key.compare(0, prefixLength, kAnonymousPrefix) != 0)
            continue;
        const char* digits = key.c_str() + prefixLength;
        if (!KyT::IsNumerical(digits))
            continue;
        // A key read from a file may hold any number: strtoll saturates
        // where atoi would overflow.
        const long long number = strtoll(digits, nullptr, 10);
        if (number > largest)
            largest = number;
    }
    // Wrapping to 1 keeps the increment from overflowing a long long.
    long long number = largest == LLONG_MAX ? 1 : largest + 1;
    KyStringA key;
    for (;;) {
        key.Format("%s%lld", kAnonymousPrefix, number);
        // The map's lookup uses its case-folding order, so a taken key that differs only in case
        // also moves the number on.
        if (m_entries.find(key) == m_entries.end())
            return key;
        number = number == LLONG_MAX ? 1 : number + 1;
    }
}

// There is no check for an existing key: a second insert under "A" adds a second entry, which find
// reaches only if the earlier ones are dead.
void KcDbDictionaryImp::insert(const KyStringA& key, const KcDbObjectId& id)
{
    // A multimap puts a new element after those with an equal key.
    m_entries.insert(EntryMap::value_type(key, id));
}

// Drops every entry without touching the objects the ids refer to.
void KcDbDictionaryImp::removeAllEntries()
{
    m_entries.clear();
}

KCRX_DEFINE_MEMBERS(KcDbDictionaryIteratorImp, "KcDbDictionaryIterator", nullptr, true)

KcDbDictionaryIteratorImp::KcDbDictionaryIteratorImp(KcDbDictionaryImp::EntryMap* entries)
    : m_position(entries->begin()), m_entries(entries)
{
    // Starts on the first live entry, so with only dead entries the iterator is done at once.
    skipDead();
}

KcDbDictionaryIteratorImp::~KcDbDictionaryIteratorImp() = default;

void KcDbDictionaryIteratorImp::skipDead()
{
    while (m_position != m_entries->end() && KcDbDictionaryImp::isDeadEntry(m_position->second))
        ++m_position;
}

const char* KcDbDictionaryIteratorImp::name() const
{
    // Null once the iterator is done.
    return done() ? nullptr : m_position->first.c_str();
}

Kcad::ErrorStatus KcDbDictionaryIteratorImp::getObject(KcDbObject*& object, KcDb::OpenMode mode)
{
    object = nullptr;
    if (done())
        return Kcad::eIteratorDone;
    // Past the end this gives eIteratorDone with `object` null; otherwise the current entry's id
    // is opened as any KcDbObject.
    return KcDbSymbolTableImp::openRecord(m_position->second, object, mode, false, KcDbObject::desc());
}

KcDbObjectId KcDbDictionaryIteratorImp::objectId() const
{
    return done() ? KcDbObjectId() : m_position->second;
}

bool KcDbDictionaryIteratorImp::done() const
{
    return m_position == m_entries->end();
}

// Always returns true, even at the end, so callers must test done() instead.
bool KcDbDictionaryIteratorImp::next()
{
    if (!done())
        ++m_position;
    skipDead();
    return true;
}

// A null id returns false and leaves the position unchanged. The search runs from the start and
// includes dead entries. A match on a dead entry stays there until next(), and no match leaves the
// iterator done.
bool KcDbDictionaryIteratorImp::setPosition(KcDbObjectId id)
{
    if (id.isNull())
        return false;
    for (m_position = m_entries->begin(); m_position != m_entries->end(); ++m_position)
        if (m_position->second == id)
            return true;
    return false;
}
