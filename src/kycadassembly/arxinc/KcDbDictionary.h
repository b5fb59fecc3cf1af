#pragma once

#include <cstdint>

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcDbObjectPointer.h"
#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDictionaryImp;

namespace KcDb
{
// What a copy between drawings does with a record whose name is already taken.
enum DuplicateRecordCloning : int32_t
{
    kDrcNotApplicable = 0,
    kDrcIgnore = 1,
    kDrcReplace = 2,
    kDrcXrefMangleName = 3,
    kDrcMangleName = 4,
    kDrcUnmangleName = 5,
};
} // namespace KcDb

// Walks a dictionary's live entries in key order; entries with equal keys
// come out in the order they were added. Made by KcDbDictionary::newIterator;
// the caller deletes it. Copying copies nothing. lifetime: must not outlive
// the dictionary it came from. thread: as its dictionary.
class KYCAD_API KcDbDictionaryIterator : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbDictionaryIterator);

public:
    ~KcDbDictionaryIterator() override;

    // The current key; null when done. lifetime: while the entry stays.
    virtual const char* name() const = 0;
    // 129 when done; the open status (erased objects are not opened); 46
    // (closed again) when the object is no database object.
    // lifetime of `object`: until it is closed.
    virtual Kcad::ErrorStatus getObject(KcDbObject*& object, KcDb::OpenMode mode) = 0;
    // The null id when done.
    virtual KcDbObjectId objectId() const = 0;
    virtual bool done() const = 0;
    // To the following live entry, or past the end; true.
    virtual bool next() = 0;
    // To the first entry, erased ones included, that holds the id; false
    // (and done) when none does, false for the null id.
    virtual bool setPosition(KcDbObjectId id) = 0;

protected:
    KcDbDictionaryIterator() = default;
    KcDbDictionaryIterator(const KcDbDictionaryIterator&) {}
    KcDbDictionaryIterator& operator=(const KcDbDictionaryIterator&) { return *this; }
};

// Maps text keys to the ids of database objects. Keys match without regard to
// case (ASCII letters only) and keep the text they were added with; several
// entries may share a key, and lookup answers with the first live one.
// Entries whose objects are erased stay in the map but are skipped by key
// lookup, size and iteration. The dictionary never deletes, erases or closes
// the objects it names. thread: its database's.
class KYCAD_API KcDbDictionary : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbDictionary);

public:
    KcDbDictionary();
    ~KcDbDictionary() override;

    // Adds the object (not yet in any database) to the dictionary's database
    // with the dictionary as owner, and enters it under the key; a null or
    // empty key gets a new "*UKY<n>" key. An equal key already present is
    // kept. 26 for an object already in a database, 124 for a dictionary
    // outside one, else the status of adding. The object stays open for write.
    Kcad::ErrorStatus setAt(const char* key, KcDbObject* object, KcDbObjectId& id);
    // 22 when no live entry has the key.
    Kcad::ErrorStatus getAt(const char* key, KcDbObjectId& id) const;
    // 22 also when the object cannot be opened. lifetime of `object`: until closed.
    Kcad::ErrorStatus getAt(const char* key, KcDbObject*& object, KcDb::OpenMode mode) const;
    bool has(const char* key) const;
    // Erased entries included.
    bool has(KcDbObjectId id) const;
    // 3 when no live entry has the key. The object is not touched.
    Kcad::ErrorStatus remove(const char* key);
    Kcad::ErrorStatus remove(const char* key, KcDbObjectId& id);
    // The first entry in key order, erased ones included, that holds the id; 3 when none.
    Kcad::ErrorStatus remove(KcDbObjectId id);
    // Moves the entry of `oldKey` to `newKey`; an empty new key or one that
    // begins with "*" gets a new anonymous key. 3 when the old key is absent.
    Kcad::ErrorStatus setName(const KyStringA& oldKey, const KyStringA& newKey);
    // The live entries.
    int32_t getSize() const;
    // lifetime: owned by the caller; must not outlive the dictionary.
    KcDbDictionaryIterator* newIterator() const;

    bool isTreatElementsAsHard() const;
    void setTreatElementsAsHard(bool hard);
    virtual KcDb::DuplicateRecordCloning mergeStyle() const;
    virtual void setMergeStyle(KcDb::DuplicateRecordCloning style);

    // The fields every object has; undo images also carry the entries (keys
    // and ids in order), the hard-owner switch and the merge style, which no
    // other filer does.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the dictionary.
    KcDbDictionaryImp* getDictionaryImp() const;
};

extern template class KcDbObjectPointerBase<KcDbDictionary>;
extern template class KcDbObjectPointer<KcDbDictionary>;
