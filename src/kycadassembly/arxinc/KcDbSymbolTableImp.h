#pragma once

#include <cstdint>
#include <map>

#include "KcDbObjectId.h"
#include "KcDbObjectImp.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbSymbolTable;
class KcDbSymbolTableIteratorImp;
class KcDbSymbolTableRecord;
class KcRxClass;

// Orders record names byte by byte as unsigned values, a shorter name before
// a longer one that begins with it. Nothing is case-folded: "Layer1" and
// "LAYER1" are two names, and "*" names come before digits and letters.
struct KYCAD_API KyRecordNameOrder
{
    bool operator()(const KyStringA& left, const KyStringA& right) const;
};

// The implementation shared by every symbol table: the name map from record
// name to id, with the anonymous-name scheme and the one-iterator rule.
// Entries of erased records stay in the map, so their names still count for
// lookups without skipping and for anonymous numbering. Several entries may
// carry one name; a new one goes after those already there.
// thread: as its database.
class KYCAD_API KcDbSymbolTableImp : public KcDbObjectImp
{
public:
    typedef std::multimap<KyStringA, KcDbObjectId, KyRecordNameOrder> NameMap;

    // The prefix of anonymous names made without one.
    static const char* const kDefaultAnonymousPrefix;

    explicit KcDbSymbolTableImp(KcDbSymbolTable* table);
    // A live iterator is left done and detached.
    ~KcDbSymbolTableImp() override;
    KcDbSymbolTableImp(const KcDbSymbolTableImp&) = delete;
    KcDbSymbolTableImp& operator=(const KcDbSymbolTableImp&) = delete;

    // Puts the record into the database and into this table: an empty name,
    // "*U" and "*u" become a new anonymous name, "*PAPER" a new "*PAPER" name. 3 for a null
    // record or one already in a database, 124 when the table is in none,
    // else the status of adding it to the database. On 0 the record is open
    // for write and owned by this table; a present name is not refused.
    Kcad::ErrorStatus add(KcDbSymbolTableRecord* record);

    // The entry of the name (null reads as ""), compared byte for byte; with
    // `skipErased` the first of its entries whose record is neither null nor
    // erased. The map's end when there is none.
    NameMap::iterator find(const char* name, bool skipErased);
    NameMap::const_iterator find(const char* name, bool skipErased) const;
    // The entry of the name that holds `id`, erased records included; the end
    // when there is none.
    NameMap::iterator findEntry(const KyStringA& name, const KcDbObjectId& id);
    // True when any entry carries exactly that name, erased records included.
    bool hasName(const KyStringA& name) const;

    // Moves the entry of record `id` from `oldName` to `newName`. An empty
    // `newName` first becomes a new anonymous name, which the caller's string
    // receives. True without change when the two names are byte-identical
    // and not empty. False, changing nothing, while an iterator lives, when
    // the record has no entry under `oldName`, or when a live record owns
    // `newName`.
    bool rename(KyStringA oldName, KyStringA& newName, const KcDbObjectId& id);
    // Undo's rename: moves the entry of record `id` from `oldName` to
    // `newName` even while an iterator lives or a live record holds `newName`
    // (the units still to undo give that record its own name back). False,
    // changing nothing, when the record has no entry under `oldName`.
    bool restoreEntryName(const KyStringA& oldName, const KyStringA& newName, const KcDbObjectId& id);

    // Takes the name's entry (skipping erased records) out of the map. True.
    bool remove(const char* name);
    // Takes the record's own entry out of the map: false when the record
    // cannot be opened for read or is no record; true otherwise, also when it
    // has no entry here. The record object itself is not touched.
    bool remove(const KcDbObjectId& id);
    // Takes out the entry; a live iterator standing on it moves to the next one.
    void eraseEntry(NameMap::iterator entry);
    // The map becomes `entries` (taken over); a live iterator is left done.
    void replaceEntries(NameMap& entries);

    // A name no entry carries. With `counter`: the prefix followed by the
    // counter's value, the counter advancing past every name tried. Without:
    // the prefix followed by one more than the largest number that follows the
    // prefix in a present name, or, when that number is beyond 32 bits or the
    // name is taken, by the first free number counting on. A null prefix is
    // kDefaultAnonymousPrefix.
    KyStringA createAnonymityName(const char* prefix, uint32_t* counter = nullptr) const;
    // The number createAnonymityName without a counter would append.
    uint32_t nextAnonymityIndex(const char* prefix) const;
    // Not empty and beginning with "*".
    static bool isAnonymityName(const char* name);
    // Opens the object of `id`: the open status, or 46 (the object closed
    // again) when it is not a kind of `recordClass`. Null on failure.
    static Kcad::ErrorStatus openRecord(const KcDbObjectId& id, KcDbObject*& object, KcDb::OpenMode mode,
                                        bool openErased, const KcRxClass* recordClass);

    // 20051 while another iterator lives; else a new iterator implementation
    // at the start (or the last entry) that the caller deletes. 0.
    Kcad::ErrorStatus newIterator(KcDbSymbolTableIteratorImp*& iterator, bool atBeginning, bool skipDeleted);
    // True while no iterator of this table lives.
    bool isIteratorFree() const { return m_iterator == nullptr; }
    // Called by the iterator implementation as it goes.
    void iteratorDestroyed(const KcDbSymbolTableIteratorImp* iterator);

    // Entries whose id is neither null nor erased.
    int32_t getSize() const;

    // lifetime: as long as the table.
    NameMap& nameMap() { return m_names; }
    const NameMap& nameMap() const { return m_names; }

private:
    NameMap m_names;
    KcDbSymbolTableIteratorImp* m_iterator = nullptr;
};
