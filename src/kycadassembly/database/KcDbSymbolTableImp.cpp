/*
 * Keeps a symbol table's entries in an ordered name-to-id map that can hold several ids under one
 * name, such as erased and live records. A record is added by giving it an id in the owning
 * database plus an entry, renamed by moving its entry, and removed by erasing that entry. Every
 * erasure goes through eraseEntry, so an open iterator steps past the entry first. The table and
 * its single iterator point at each other: the table refuses a second iterator, the iterator
 * unregisters when destroyed, and the table detaches it when the table goes away. Anonymous names
 * are a prefix plus a number one above the largest numeric suffix in use.
 */
#include "KcDbSymbolTableImp.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIteratorImp.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KyIdList.h"
#include "KyNumeric.h"

namespace
{
// The number after an anonymous prefix, as far as it goes: out-of-range
// values saturate instead of wrapping, so no name can make the next number
// land on a present one.
int64_t saturatingNumber(const std::string& text)
{
    // Skips leading spaces, since from_chars accepts none. For example, "99999999999999999999"
    // gives INT64_MAX, the same digits after '-' give INT64_MIN, and text that from_chars cannot
    // parse gives 0.
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
        return (first < last && *first == '-') ? std::numeric_limits<int64_t>::min()
                                               : std::numeric_limits<int64_t>::max();
    return result.ec == std::errc() ? value : 0;
}

KyStringA numberedName(const KyStringA& prefix, uint32_t number)
{
    // For example, prefix "*UKY" and number 7 give "*UKY7".
    return KyStringA(prefix + std::to_string(number));
}
} // namespace

// Compares the raw bytes of the common prefix and falls back to length, so "AB" < "ABC" and "B" >
// "ABC". The order is case-sensitive, and when either string is empty the length alone decides.
bool KyRecordNameOrder::operator()(const KyStringA& left, const KyStringA& right) const
{
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    const int order = common ? std::memcmp(left.data(), right.data(), common) : 0;
    return order != 0 ? order < 0 : left.size() < right.size();
}

const char* const KcDbSymbolTableImp::kDefaultAnonymousPrefix = "*UKY";

KcDbSymbolTableImp::KcDbSymbolTableImp(KcDbSymbolTable* table) : KcDbObjectImp(table) {}

// Detaching makes a surviving iterator report done instead of reading a map that no longer exists.
KcDbSymbolTableImp::~KcDbSymbolTableImp()
{
    if (m_iterator)
        m_iterator->detach();
}

// The order of steps matters. The name is fixed before the record gets an id, and the entry is
// keyed by the name read back after addKcDbObject. A null record, or one that already has a valid
// id, gets eInvalidInput.
Kcad::ErrorStatus KcDbSymbolTableImp::add(KcDbSymbolTableRecord* record)
{
    // A resident record would refuse the name change below with an exception.
    if (!record || record->objectId().isValid())
        return Kcad::eInvalidInput;
    KyStringA name;
    record->getName(name);
    // An empty name would be shared by every such record: a save and read
    // would then make them one, and undo would name it anew.
    if (name.empty() || name == "*U" || name == "*u")
        record->setName(createAnonymityName(nullptr).c_str());
    else if (name == "*PAPER")
        record->setName(createAnonymityName("*PAPER").c_str());

    KcDbDatabase* owner = database();
    if (!owner)
        return Kcad::eNotInDatabase;
    KcDbObjectId id;
    const Kcad::ErrorStatus status = owner->addKcDbObject(id, record);
    if (status != Kcad::eOk)
        return status;
    // The name is read again after the add, so the key matches what the resident record holds.
    record->getName(name);
    m_names.emplace(name, id);
    // Linking the record to this table makes its later setName calls pass through rename.
    record->getKcDbSymbolTableRecordImp()->SetSymbolTable(this);
    record->setOwnerId(objectId(), owner);
    return Kcad::eOk;
}

// lower_bound finds the first entry under the name. With skipErased, the first entry with a live
// id is returned; otherwise the first of all. A null name is looked up as the empty string.
KcDbSymbolTableImp::NameMap::iterator KcDbSymbolTableImp::find(const char* name, bool skipErased)
{
    const KyStringA key(name ? name : "");
    auto entry = m_names.lower_bound(key);
    for (; entry != m_names.end() && entry->first == key; ++entry)
        if (!skipErased || !KyIdList::IsNullOrErased(entry->second))
            return entry;
    return m_names.end();
}

// Shares the non-const lookup; the map is not modified.
KcDbSymbolTableImp::NameMap::const_iterator KcDbSymbolTableImp::find(const char* name, bool skipErased) const
{
    return const_cast<KcDbSymbolTableImp*>(this)->find(name, skipErased);
}

// Matches both name and id, so among duplicates only that record's own entry is touched.
KcDbSymbolTableImp::NameMap::iterator KcDbSymbolTableImp::findEntry(const KyStringA& name, const KcDbObjectId& id)
{
    const auto range = m_names.equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry)
        if (entry->second == id)
            return entry;
    return m_names.end();
}

bool KcDbSymbolTableImp::hasName(const KyStringA& name) const
{
    return m_names.count(name) != 0;
}

// Fails while an iterator is open, when the record has no entry under oldName, or when a live
// entry already holds newName. An empty newName is replaced by a fresh anonymous name, which the
// caller sees through the reference. The new entry is added before the old one is erased.
bool KcDbSymbolTableImp::rename(KyStringA oldName, KyStringA& newName, const KcDbObjectId& id)
{
    // Keeping the same non-empty name succeeds without any change; an empty old name falls through
    // so that a record can still be given one.
    if (!oldName.empty() && oldName == newName)
        return true;
    if (m_iterator)
        return false;
    if (newName.empty())
        newName = createAnonymityName(nullptr);
    const auto entry = findEntry(oldName, id);
    // An erased record that still holds newName does not block the rename.
    if (entry == m_names.end() || find(newName.c_str(), true) != m_names.end())
        return false;
    m_names.emplace(newName, id);
    eraseEntry(entry);
    return true;
}

// Used for undo. Unlike rename, it ignores an open iterator and any live holder of newName, so two
// swapped names can be taken back one record at a time. It returns false only when the record has
// no entry under oldName.
bool KcDbSymbolTableImp::restoreEntryName(const KyStringA& oldName, const KyStringA& newName, const KcDbObjectId& id)
{
    const auto entry = findEntry(oldName, id);
    if (entry == m_names.end())
        return false;
    m_names.emplace(newName, id);
    eraseEntry(entry);
    return true;
}

// Erases only the first live entry under the name; a missing name is not treated as an error.
bool KcDbSymbolTableImp::remove(const char* name)
{
    const auto entry = find(name, true);
    if (entry != m_names.end())
        eraseEntry(entry);
    return true;
}

bool KcDbSymbolTableImp::remove(const KcDbObjectId& id)
{
    // Opens the record, even an erased one, to learn the name its entry is keyed by; it fails only
    // if the record cannot be opened.
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead, true);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    KyStringA name;
    record.m_pObject->getName(name);
    const auto entry = findEntry(name, id);
    if (entry != m_names.end())
        eraseEntry(entry);
    return true;
}

void KcDbSymbolTableImp::eraseEntry(NameMap::iterator entry)
{
    if (m_iterator)
        m_iterator->entryRemoved(entry);
    m_names.erase(entry);
}

// Erasing entries one at a time lets an open iterator be advanced off each one. After the swap,
// the caller's map holds the emptied old map.
void KcDbSymbolTableImp::replaceEntries(NameMap& entries)
{
    while (!m_names.empty())
        eraseEntry(m_names.begin());
    m_names.swap(entries);
}

// Scans every entry that starts with the prefix, erased ones included, keeps the largest
// all-numeric suffix and returns one more, then steps past any name already taken. For example,
// with "*UKY3" and "*UKY10" present, the largest is 10 and the result is 11.
uint32_t KcDbSymbolTableImp::nextAnonymityIndex(const char* prefix) const
{
    const KyStringA head(prefix ? prefix : kDefaultAnonymousPrefix);
    int64_t largest = 0;
    for (auto entry = m_names.lower_bound(head);
         entry != m_names.end() && entry->first.compare(0, head.size(), head) == 0; ++entry) {
        if (entry->first.size() <= head.size())
            continue;
        const std::string rest = entry->first.substr(head.size());
        // Suffixes that KyT::IsNumerical rejects take no part in the count.
        if (!KyT::IsNumerical(rest.c_str()))
            continue;
        const int64_t number = saturatingNumber(rest);
        if (number > largest)
            largest = number;
    }
    // Beyond the 32-bit numbers the counting starts again from 1.
    uint32_t index = largest < int64_t(std::numeric_limits<int32_t>::max()) ? uint32_t(largest + 1) : 1u;
    while (hasName(numberedName(head, index)))
        ++index;
    return index;
}

// Without a counter, the index comes from scanning the table. With one, the caller's counter is
// used and advanced past every name tried. For example, counter 5 with "*UKY5" present returns
// "*UKY6" and leaves the counter at 7.
KyStringA KcDbSymbolTableImp::createAnonymityName(const char* prefix, uint32_t* counter) const
{
    const KyStringA head(prefix ? prefix : kDefaultAnonymousPrefix);
    if (!counter)
        return numberedName(head, nextAnonymityIndex(head.c_str()));
    for (;;) {
        const KyStringA name = numberedName(head, (*counter)++);
        if (!hasName(name))
            return name;
    }
}

// Any name that begins with '*' counts as anonymous here.
bool KcDbSymbolTableImp::isAnonymityName(const char* name)
{
    return name && name[0] == '*';
}

// On a class mismatch, the opened object is closed again so that no open is left behind; object is
// set only when every check passes.
Kcad::ErrorStatus KcDbSymbolTableImp::openRecord(const KcDbObjectId& id, KcDbObject*& object, KcDb::OpenMode mode,
                                                 bool openErased, const KcRxClass* recordClass)
{
    object = nullptr;
    KcDbObject* opened = nullptr;
    const Kcad::ErrorStatus status = Ky::kcdbOpenKcDbObject(opened, id, mode, openErased);
    if (status != Kcad::eOk)
        return status;
    if (!opened->isKindOf(recordClass)) {
        opened->close();
        return Kcad::eWrongObjectType;
    }
    object = opened;
    return Kcad::eOk;
}

// Registers the new iterator so that later erasures can adjust its position; a second request
// fails while one is registered.
Kcad::ErrorStatus KcDbSymbolTableImp::newIterator(KcDbSymbolTableIteratorImp*& iterator, bool atBeginning,
                                                  bool skipDeleted)
{
    iterator = nullptr;
    if (m_iterator)
        return Kcad::eTableIteratorOpen;
    iterator = new KcDbSymbolTableIteratorImp(this);
    iterator->start(atBeginning, skipDeleted);
    m_iterator = iterator;
    return Kcad::eOk;
}

// Compares pointers only, so an iterator other than the registered one changes nothing.
void KcDbSymbolTableImp::iteratorDestroyed(const KcDbSymbolTableIteratorImp* iterator)
{
    if (m_iterator == iterator)
        m_iterator = nullptr;
}

int32_t KcDbSymbolTableImp::getSize() const
{
    int32_t count = 0;
    for (const auto& entry : m_names)
        if (!KyIdList::IsNullOrErased(entry.second))
            ++count;
    return count;
}
