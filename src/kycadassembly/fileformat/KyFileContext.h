#pragma once

class KcDbDatabase;
class KcDbDatabaseImp;
class KyFileRead;
class KyFileRecordReader;
class KyFileRecordWriter;
class KyFileWrite;
class KyStream;

// What the kyweb reader and writer share with the filers and section objects
// while one body is read or written: the stream, the database, the reader or
// writer, and the field-encoding level (12 unless a reader takes its file's).
// There is one per process, so kyweb files are read and written one at a time.
// thread: the thread that opens or saves the drawing.
struct KyFileContext
{
    // The level every writer writes and a reader knows fully.
    static constexpr int kCurrentLevel = 12;

    KyStream* stream = nullptr;
    KcDbDatabase* database = nullptr;
    KcDbDatabaseImp* databaseImp = nullptr;
    KyFileRead* reader = nullptr;
    KyFileWrite* writer = nullptr;
    // The reader's and writer's side of object records: a reader or writer
    // that becomes current names itself here too (and clears the other).
    KyFileRecordReader* recordReader = nullptr;
    KyFileRecordWriter* recordWriter = nullptr;
    int level = kCurrentLevel;

    // The process's context. lifetime: the process.
    static KyFileContext& current();
};

// Makes a stream the context's current stream for a scope, and puts the one
// before back at its end, so that no stream outlives its place in the context.
class KyTempCurrentStream
{
public:
    explicit KyTempCurrentStream(KyStream* stream);
    ~KyTempCurrentStream();
    KyTempCurrentStream(const KyTempCurrentStream&) = delete;
    KyTempCurrentStream& operator=(const KyTempCurrentStream&) = delete;

private:
    KyStream* m_previous;
};
