#pragma once

#include <map>

#include "KcDbDictionary.h"
#include "KcDbObjectImp.h"
#include "KyExport.h"
#include "KyStringA.h"

// Orders keys byte by byte with ASCII letters folded to lower case; a key
// that is a prefix of another orders first.
struct KYCAD_API KyDictionaryKeyLess
{
    bool operator()(const KyStringA& left, const KyStringA& right) const;
};

// The entries of a dictionary and its two stored settings.
class KYCAD_API KcDbDictionaryImp : public KcDbObjectImp
{
public:
    // New entries go after the entries whose keys compare equal.
    typedef std::multimap<KyStringA, KcDbObjectId, KyDictionaryKeyLess> EntryMap;

    explicit KcDbDictionaryImp(KcDbDictionary* dictionary);
    ~KcDbDictionaryImp() override;

    virtual KcDb::DuplicateRecordCloning mergeStyle() const { return m_mergeStyle; }
    virtual void setMergeStyle(KcDb::DuplicateRecordCloning style) { m_mergeStyle = style; }
    bool isTreatElementsAsHard() const { return m_treatElementsAsHard; }
    void setTreatElementsAsHard(bool hard) { m_treatElementsAsHard = hard; }

    // The live entry a key names: the first live one, in insertion order, of
    // the entries whose keys compare equal, erased ones passed over; end()
    // when there is none. A null key reads as "".
    EntryMap::iterator find(const char* key);
    EntryMap::const_iterator find(const char* key) const;
    // The id of the live entry a key names, else of the first entry of that
    // key (compared as keys are) whose object is erased; the null id when
    // the key has neither. A null key reads as "".
    KcDbObjectId findErasedIncluded(const char* key) const;
    // The first entry in key order, erased ones included, that holds the id.
    EntryMap::iterator findId(const KcDbObjectId& id);
    // "*UKY" and one more than the largest number of the keys made that way.
    KyStringA newAnonymousKey() const;
    void insert(const KyStringA& key, const KcDbObjectId& id);
    // Drops every entry; the objects are not touched.
    void removeAllEntries();
    EntryMap& entries() { return m_entries; }
    const EntryMap& entries() const { return m_entries; }

    // True for a null id or an erased object.
    static bool isDeadEntry(const KcDbObjectId& id);

private:
    EntryMap m_entries;
    bool m_treatElementsAsHard = false;
    KcDb::DuplicateRecordCloning m_mergeStyle = KcDb::kDrcNotApplicable;
};

// A position in a dictionary's entry map, or done.
class KYCAD_API KcDbDictionaryIteratorImp : public KcDbDictionaryIterator
{
    KCRX_DECLARE_MEMBERS(KcDbDictionaryIteratorImp);

public:
    // On the first live entry.
    explicit KcDbDictionaryIteratorImp(KcDbDictionaryImp::EntryMap* entries);
    ~KcDbDictionaryIteratorImp() override;

    const char* name() const override;
    Kcad::ErrorStatus getObject(KcDbObject*& object, KcDb::OpenMode mode) override;
    KcDbObjectId objectId() const override;
    bool done() const override;
    bool next() override;
    bool setPosition(KcDbObjectId id) override;

private:
    void skipDead();

    KcDbDictionaryImp::EntryMap::iterator m_position;
    KcDbDictionaryImp::EntryMap* m_entries;
};
