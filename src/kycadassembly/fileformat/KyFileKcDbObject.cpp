#include "fileformat/KyFileKcDbObject.h"

#include "CSetObjectFixHandle.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbObject.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableRecord.h"

KyFileRecordReader::~KyFileRecordReader() = default;

KyFileRecordWriter::~KyFileRecordWriter() = default;

KyFileKcDbObjectReadStrategy::~KyFileKcDbObjectReadStrategy() = default;

bool KyFileKcDbObjectReadDefault::add(KcDbObject*, const KcDbHandle&)
{
    return true;
}

bool KyFileKcDbObjectReadToNoAdd::add(KcDbObject*, const KcDbHandle&)
{
    return true;
}

KyFileKcDbObjectReadToBlockTableRecord::KyFileKcDbObjectReadToBlockTableRecord(KcDbDatabaseImp* database,
                                                                               KcDbBlockTableRecord* record)
    : KyFileKcDbObjectReadStrategy(database), m_record(record)
{
}

bool KyFileKcDbObjectReadToBlockTableRecord::add(KcDbObject* object, const KcDbHandle& handle)
{
    KcDbEntity* entity = KcDbEntity::cast(object);
    if (!entity || !m_record)
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_record->appendAcDbEntity(entity);
    return true;
}

KyFileKcDbObjectReadToDatabase::KyFileKcDbObjectReadToDatabase(KcDbDatabaseImp* database, KcDbDatabase* target)
    : KyFileKcDbObjectReadStrategy(database), m_target(target)
{
}

bool KyFileKcDbObjectReadToDatabase::add(KcDbObject* object, const KcDbHandle& handle)
{
    if (!object || !m_target)
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_target->addKcDbObject(object);
    return true;
}

KyFileKcDbObjectReadToDictionary::KyFileKcDbObjectReadToDictionary(KcDbDatabaseImp* database,
                                                                   KcDbDictionary* dictionary, const KyStringA& name)
    : KyFileKcDbObjectReadStrategy(database), m_dictionary(dictionary), m_name(name)
{
}

bool KyFileKcDbObjectReadToDictionary::add(KcDbObject* object, const KcDbHandle& handle)
{
    if (!object || !m_dictionary || object->objectId().isValid())
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    KcDbObjectId id;
    m_dictionary->setAt(m_name.c_str(), object, id);
    return true;
}

KyFileKcDbObjectReadToSymbolTableRecord::KyFileKcDbObjectReadToSymbolTableRecord(KcDbDatabaseImp* database,
                                                                                 KcDbSymbolTable* table)
    : KyFileKcDbObjectReadStrategy(database), m_table(table)
{
}

bool KyFileKcDbObjectReadToSymbolTableRecord::add(KcDbObject* object, const KcDbHandle& handle)
{
    KcDbSymbolTableRecord* record = KcDbSymbolTableRecord::cast(object);
    if (!record || !m_table || record->objectId().isValid())
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_table->add(record);
    return true;
}

KyFileKcDbObject::~KyFileKcDbObject() = default;

// Records are not written or read yet: every call refuses.
Kcad::ErrorStatus KyFileKcDbObject::write(KcDbEntity*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::read(KcDbObject*, KyFileKcDbObjectReadStrategy&, int64_t*, int32_t, bool)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readInto(KcDbObject*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readToBlockTableRecord(KcDbBlockTableRecord*, int64_t*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readToDictionary(KcDbDictionary*, const KyStringA&, KcDbObject*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readToSymbolTableRecord(KcDbSymbolTable*, KcDbSymbolTableRecord*, int64_t*)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readCustomBlock(std::vector<KcDbHandle>&, std::list<KcDbObjectId>&, bool)
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileKcDbObject::readExtensionDictionary()
{
    return Kcad::eInvalidInput;
}
