#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "KyExport.h"
#include "KySemaphore.h"

namespace Ky
{
// Level of a log line.
enum LogType : int32_t
{
    kLogInfo = 0,
    kLogError = 1,
    kLogWarning = 2,
    kLogAlways = 4,
    kLogInfoAlways = 5,   // information that passes every filter
};

// Which lines pass: 0 all, 1 errors only, 2 errors and warnings (any other
// value behaves as 0). Levels 4 and 5 always pass.
enum LogOutLevel : int32_t
{
    kLogOutAll = 0,
    kLogOutError = 1,
    kLogOutErrorWarning = 2,
};
} // namespace Ky

// The engine's asynchronous logger: lines are queued under a mutex and a
// writer thread appends them to the dated file "<folder>/<prefix><y_m_d>.log".
// Nothing is written until a folder is set. Any thread may queue lines.
class KYCAD_API KyNewLog
{
public:
    struct Record
    {
        std::string text;
        uint32_t threadId = 0;
        int32_t level = 0;
    };

    KyNewLog() = default;
    virtual ~KyNewLog();

    // The logger made by Ky::InitLog, else a fallback logger without writer
    // thread (it drops queued lines). lifetime: until KyNewLog::stop.
    static KyNewLog& instance();
    // Creates the logger with its writer thread unless there is one.
    static void init();
    // Drains the queue, joins the writer and deletes the logger; later calls
    // reach the fallback.
    static void stop();

    // Stores the folder, today's date and the prefix; creates a missing folder
    // with its parents. A folder that is a symbolic link or belongs to another
    // user is refused: logging stays off.
    void setLogPath(const std::string& folder, const std::string& prefix);
    void setLevel(int32_t level);
    int32_t level() const;
    // Filters, then queues the line.
    void write(const char* text, int32_t level);
    // Queues without the filter.
    void queue(const char* text, int32_t level);
    // Writes at once on the calling thread, without filter or queue.
    void writeNow(const char* text, int32_t level);
    // The current file, "" while no folder is set.
    std::string filePath() const;

private:
    KyNewLog(const KyNewLog&) = delete;
    KyNewLog& operator=(const KyNewLog&) = delete;

    void run();
    void writeLine(const Record& record);
    void setLogPathLocked(const std::string& folder, const std::string& prefix);
    bool passes(int32_t level) const;

    mutable std::mutex m_mutex;
    bool m_stop = false;
    KySemaphore m_wakeup{1};
    std::unique_ptr<std::thread> m_thread;
    std::string m_filePath;
    std::string m_prefix;
    std::string m_folder;
    std::string m_fileDate;
    std::deque<Record> m_queue;
    int32_t m_level = Ky::kLogOutError;
};

namespace Ky
{
KYCAD_API void InitLog();
KYCAD_API void setLogPath(const std::string& folder, const std::string& prefix);
// Queues a line of 14 blanks and then `text`, both as information, unfiltered.
KYCAD_API void startLog(const char* text);
KYCAD_API void writeLog(const char* text, LogType level);
KYCAD_API void directWriteLog(const char* text, LogType level);
KYCAD_API void setLogLevel(LogOutLevel level);
} // namespace Ky
