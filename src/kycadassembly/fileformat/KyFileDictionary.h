#pragma once

#include "KcadErrorStatus.h"
#include "fileformat/KyFileObject.h"

class KcDbDictionary;
class KcDbXrecord;

// A dictionary section: the "Diction" class tag, the dictionary's own record,
// the number of its live entries (int32), then per entry its name, the int16
// class number of its object and:
// - a dictionary: its own section, nested;
// - an xrecord: its record and its data chain (bodies of version 3 and later);
// - a layout: the key of its block record, then its record (version 2 and
//   later);
// - anything else: its record, written as an entity when it is one.
// Reading takes an entry whose name is already in the dictionary into the
// object there (un-erased) when it is of the same class.
// thread: the one that reads or writes the file.
class KyFileDictionary : public KyFileObject
{
public:
    // `dictionary` is open for read when writing, for write when reading.
    explicit KyFileDictionary(KcDbDictionary* dictionary);
    ~KyFileDictionary() override;

    // eKyWebNoIterator without an iterator, eCannotOpen for an entry that
    // cannot be opened, else the first failing part's status.
    Kcad::ErrorStatus write();
    // Reads into the dictionary; with an owner, the dictionary is a new or
    // existing entry `name` of it. eKyWebTableClass for a section of another
    // class, eKyWebEntryClass for an entry of another class than the one
    // already there, else the first failing part's status;
    // eMemoryFilerExhausted for dictionaries nested more than 256 deep, which
    // only a damaged file holds.
    Kcad::ErrorStatus read(KcDbDictionary* owner, const char* name);

private:
    Kcad::ErrorStatus writeEntry(const char* name, class KcDbObject* entry);
    Kcad::ErrorStatus readEntry();

    KcDbDictionary* m_dictionary;
};

// An xrecord entry: its record, then its data as a resbuf chain. A chain
// without references is given to the xrecord at once; one with references
// waits for the end of the read, when its keys have ids.
class KyFileXrecord : public KyFileObject
{
public:
    // `xrecord` is open for read when writing; for reading, an existing entry
    // open for write or a new xrecord.
    explicit KyFileXrecord(KcDbXrecord* xrecord);
    ~KyFileXrecord() override;

    Kcad::ErrorStatus write();
    // Reads the xrecord as entry `name` of `owner`. eMemoryFilerExhausted when
    // its record or its chain cannot be read.
    Kcad::ErrorStatus read(KcDbDictionary* owner, const char* name);

    KcDbXrecord* xrecord() const { return m_xrecord; }

private:
    KcDbXrecord* m_xrecord;
};
