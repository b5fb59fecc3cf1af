/*
 * Asynchronous file logger. init creates one shared logger that owns a writer thread; the thread
 * waits on a semaphore and drains a queue of records into a dated file. write filters by level and
 * then queues, while writeNow writes at once on the caller's thread. Before init and after stop,
 * calls reach a fallback object with no thread, and its queue drops every record. The file path
 * joins folder, prefix and date and is rebuilt when the day changes.
 */
#include "KyNewLog.h"

#include <filesystem>
#include <system_error>

#include "KyStringA.h"
#include "platform/KyPlatformClock.h"
#include "platform/KyPlatformFiles.h"
#include "platform/KyPlatformThread.h"

namespace
{
std::mutex g_instanceMutex;
std::shared_ptr<KyNewLog> g_logger;   // the logger made by Ky::InitLog

KyNewLog& fallbackLogger()
{
    static KyNewLog* fallback = new KyNewLog();   // lives as long as the process
    return *fallback;
}

// The current logger, kept alive for the length of one call even if another
// thread stops it meanwhile.
std::shared_ptr<KyNewLog> currentLogger()
{
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_logger)
            return g_logger;
    }
    // The no-op deleter means this shared_ptr never frees the fallback.
    return std::shared_ptr<KyNewLog>(&fallbackLogger(), [](KyNewLog*) {});
}

std::string dateText(const KyPlatform::LocalTime& t)
{
    KyStringA text;
    // Fields are not zero-padded, so the ninth month appears as _9_, not _09_.
    text.Format("%d_%d_%d", t.year, t.month, t.day);
    return text;
}

const char* levelWord(int32_t level)
{
    switch (level) {
    case Ky::kLogError:
        return "error";
    case Ky::kLogWarning:
        return "warn";
    case Ky::kLogAlways:
        return "always";
    case Ky::kLogInfoAlways:
        return "info ";
    default:
        return "info";
    }
}
} // namespace

KyNewLog::~KyNewLog() = default;

// Returns the fallback before init and after stop.
KyNewLog& KyNewLog::instance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_logger ? *g_logger : fallbackLogger();
}

void KyNewLog::init()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_logger)
        return;
    std::shared_ptr<KyNewLog> logger = std::make_shared<KyNewLog>();
    // The thread holds a raw pointer. The logger stays alive through g_logger, or through stop's
    // local copy, until stop has joined the thread.
    logger->m_thread = std::make_unique<std::thread>([raw = logger.get()] { raw->run(); });
    g_logger = std::move(logger);
}

void KyNewLog::stop()
{
    std::shared_ptr<KyNewLog> logger;
    {
        // From here on new callers reach the fallback; callers that already hold
        // the logger keep it alive until they are done.
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        logger = std::move(g_logger);
    }
    if (!logger)
        return;
    // Only a logger made by init has a thread; the fallback is never stopped.
    if (logger->m_thread) {
        {
            std::lock_guard<std::mutex> lock(logger->m_mutex);
            // m_stop is set under m_mutex so that queue and run see it consistently.
            logger->m_stop = true;
        }
        // Wakes a waiting run so it sees m_stop, drains once more and returns.
        logger->m_wakeup.notify();
        logger->m_thread->join();
        logger->m_thread.reset();
    }
}

void KyNewLog::setLogPathLocked(const std::string& folder, const std::string& prefix)
{
    m_folder = folder;
    // The date is stored so writeLine can tell when the day has changed.
    m_fileDate = dateText(KyPlatform::CurrentLocalTime());
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);   // a failure shows in the check below
        // A folder that cannot be created or fails IsOwnDirectory leaves m_folder empty; queue and
        // writeLine then drop every record.
        if (!KyPlatform::IsOwnDirectory(folder))
            m_folder.clear();
    }
    m_prefix = prefix;
    KyStringA path;
    if (!m_folder.empty())
        path.Format("%s/%s%s.log", m_folder.c_str(), m_prefix.c_str(), m_fileDate.c_str());
    m_filePath = path;
}

void KyNewLog::setLogPath(const std::string& folder, const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    setLogPathLocked(folder, prefix);
}

void KyNewLog::setLevel(int32_t level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
}

int32_t KyNewLog::level() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_level;
}

std::string KyNewLog::filePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filePath;
}

// The caller holds m_mutex. The two Always levels pass under any setting. kLogOutError passes only
// errors, kLogOutErrorWarning passes errors and warnings, and any other setting passes everything.
bool KyNewLog::passes(int32_t level) const
{
    if (level == Ky::kLogAlways || level == Ky::kLogInfoAlways)
        return true;
    if (m_level == Ky::kLogOutError)
        return level == Ky::kLogError;
    if (m_level == Ky::kLogOutErrorWarning)
        return level == Ky::kLogError || level == Ky::kLogWarning;
    return true;
}

void KyNewLog::write(const char* text, int32_t level)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!passes(level))
            return;
    }
    // The lock is released between the filter and queue, which takes it again.
    queue(text, level);
}

void KyNewLog::queue(const char* text, int32_t level)
{
    Record record;
    record.text = text ? text : "";
    record.threadId = uint32_t(KyPlatform::CurrentThreadId());
    record.level = level;
    bool writeDirectly = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a thread (the fallback) or without a folder, the record is dropped.
        if (!m_thread || m_folder.empty())
            return;
        // The writer has been told to end and may have drained for the last
        // time: write this line here rather than lose it.
        writeDirectly = m_stop;
        if (!writeDirectly)
            m_queue.push_back(std::move(record));
    }
    if (writeDirectly)
        writeLine(record);
    else
        m_wakeup.notify();
}

void KyNewLog::writeNow(const char* text, int32_t level)
{
    Record record;
    record.text = text ? text : "";
    record.threadId = uint32_t(KyPlatform::CurrentThreadId());
    record.level = level;
    writeLine(record);
}

// Each notify raises the semaphore once, so a wakeup can find the queue already drained; drain
// then just returns.
void KyNewLog::run()
{
    auto drain = [this] {
        for (;;) {
            Record record;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return;
                // Popped under the lock but written outside it, so producers are not held up by
                // file I/O.
                record = std::move(m_queue.front());
                m_queue.pop_front();
            }
            writeLine(record);
        }
    };
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_stop) {
                lock.unlock();
                drain();
                return;
            }
        }
        m_wakeup.wait();
        drain();
    }
}

void KyNewLog::writeLine(const Record& record)
{
    const KyPlatform::LocalTime now = KyPlatform::CurrentLocalTime();
    const std::string today = dateText(now);
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_folder.empty())
            return;
        // When the day changes, the path is rebuilt for the new date and the folder is checked
        // again.
        if (today != m_fileDate)
            setLogPathLocked(m_folder, m_prefix);
        path = m_filePath;
    }
    if (path.empty())
        return;
    KyStringA time;
    time.Format("%-2d.%-2d %-2d:%-2d:%-2d)", now.month, now.day, now.hour, now.minute, now.second);
    KyStringA line;
    // Each record starts a new line as {level:time:M .D H:M:S),tid:N} followed by the text.
    line.Format("\n{%s:time:%s,tid:%-7d}%s", levelWord(record.level), time.c_str(), int(record.threadId),
                record.text.c_str());
    KyPlatform::AppendToFile(path, line.data(), line.size());
}

namespace Ky
{
void InitLog()
{
    KyNewLog::init();
}

void setLogPath(const std::string& folder, const std::string& prefix)
{
    currentLogger()->setLogPath(folder, prefix);
}

void startLog(const char* text)
{
    std::shared_ptr<KyNewLog> logger = currentLogger();
    // A blank spacer line is queued before the start text.
    logger->queue("              ", kLogInfo);
    logger->queue(text, kLogInfo);
}

void writeLog(const char* text, LogType level)
{
    currentLogger()->write(text, level);
}

void directWriteLog(const char* text, LogType level)
{
    currentLogger()->writeNow(text, level);
}

void setLogLevel(LogOutLevel level)
{
    currentLogger()->setLevel(level);
}
} // namespace Ky
