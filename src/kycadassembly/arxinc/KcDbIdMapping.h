#pragma once

#include <set>

#include "KcDbCloneIdMapping.h"
#include "KcDbDictionary.h"
#include "KcDbObjectId.h"
#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbImpIdMapping;
class KcDbImpIdMappingIter;

// One entry of a KcDbIdMapping: a source object (key), its copy (value) and
// three flags, all true by default.
class KYCAD_API KcDbIdPair
{
public:
    KcDbIdPair() = default;
    KcDbIdPair(const KcDbObjectId& key, const KcDbObjectId& value, bool isCloned = true, bool isPrimary = true,
               bool isOwnerXlated = true);
    KcDbIdPair(const KcDbIdPair&) = default;
    KcDbIdPair& operator=(const KcDbIdPair&) = default;
    virtual ~KcDbIdPair();

    KcDbObjectId key() const { return m_key; }
    KcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_isCloned; }
    bool isPrimary() const { return m_isPrimary; }
    bool isOwnerXlated() const { return m_isOwnerXlated; }
    void setKey(const KcDbObjectId& key) { m_key = key; }
    void setValue(const KcDbObjectId& value) { m_value = value; }
    void setIsCloned(bool isCloned) { m_isCloned = isCloned; }
    void setIsPrimary(bool isPrimary) { m_isPrimary = isPrimary; }
    void setIsOwnerXlated(bool isOwnerXlated) { m_isOwnerXlated = isOwnerXlated; }

private:
    KcDbObjectId m_key;
    KcDbObjectId m_value;
    bool m_isCloned = true;
    bool m_isPrimary = true;
    bool m_isOwnerXlated = true;
};

// A table from source objects to their copies that host code fills. Its end
// applies it: with a destination database set, every mapped copy (a value
// that is not null) has its references translated through the table, with
// undo recording of that database off: a reference to a key becomes the
// key's value, and when the origin and destination databases differ, a
// reference to an unmapped object of the origin database becomes null.
// Without a destination database its end touches no object. Keys are visited
// in id order. Not copied.
// thread: one at a time; the databases it names must outlive it.
class KYCAD_API KcDbIdMapping : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbIdMapping);

public:
    // Empty, no databases.
    KcDbIdMapping();
    ~KcDbIdMapping() override;
    KcDbIdMapping(const KcDbIdMapping&) = delete;
    KcDbIdMapping& operator=(const KcDbIdMapping&) = delete;

    // Enters a copy of the pair under its key: 0, or 3 when the key is
    // present (the present entry stays).
    virtual Kcad::ErrorStatus assign(const KcDbIdPair& pair);
    // Fills the pair's value and flags from the entry of its key: false, the
    // pair untouched, when the key is absent.
    virtual bool compute(KcDbIdPair& pair) const;
    // Overwrites value and flags of the pair's key; false when absent.
    virtual bool change(const KcDbIdPair& pair);
    // Removes the key's entry; false when absent.
    virtual bool del(KcDbObjectId key);
    // The key's value; the null id when absent.
    virtual KcDbObjectId getValue(KcDbObjectId key) const;
    // Copying a mapping is not offered: 291.
    virtual Kcad::ErrorStatus copyFrom(const KcRxObject* other);

    // No operation sets these: 0 and 0.
    KcDb::DeepCloneType deepCloneContext() const;
    KcDb::DuplicateRecordCloning duplicateRecordCloning() const;
    // Read and set the two databases; each answers 0.
    Kcad::ErrorStatus destDb(KcDbDatabase*& database) const;
    Kcad::ErrorStatus origDb(KcDbDatabase*& database) const;
    Kcad::ErrorStatus setDestDb(KcDbDatabase* database);
    Kcad::ErrorStatus setOrigDb(KcDbDatabase* database);
    // Origin and destination are the same pointer (both null included).
    bool isSameDatabse() const;

    // A set kept for host code; nothing in the engine reads it.
    void addNeedLastReplaceId(const KcDbObjectId& id);
    const std::set<KcDbObjectId>& getNeedLastReplaceId() const;

    // lifetime: as long as the mapping.
    KcDbImpIdMapping* getImpIdMapping() const { return m_pImp; }

private:
    KcDbImpIdMapping* m_pImp;
};

// Walks the entries of a KcDbIdMapping in the order of their keys. Made over
// one mapping, which must outlive it; it cannot be moved to another mapping
// and is not copied (it owns its private walker).
class KYCAD_API KcDbIdMappingIter : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbIdMappingIter);

public:
    // Stands on the first entry.
    explicit KcDbIdMappingIter(const KcDbIdMapping& mapping);
    ~KcDbIdMappingIter() override;
    KcDbIdMappingIter(const KcDbIdMappingIter&) = delete;
    KcDbIdMappingIter& operator=(const KcDbIdMappingIter&) = delete;

    // Re-targeting is not offered: 291.
    virtual Kcad::ErrorStatus iterateOn(const KcDbIdMapping& mapping);
    // Back to the first entry.
    virtual void start();
    // Copies the current entry into `pair`; false, the pair untouched, at the end.
    virtual bool getMap(KcDbIdPair& pair);
    // Moves to the next entry; true.
    virtual bool next();
    // At the end of the entries.
    virtual bool done();

private:
    KcDbImpIdMappingIter* m_pImp;
};
