/*
 * Reads one DXF file into a drawing. readDxf checks the path, opens it as a regular file and
 * streams it through KyDxfInputFeed into dxflib, whose callbacks go to a KyReadFilter linked to a
 * KyReadContext. A KyReadRollback made before the parse notes the database's state. Any failure
 * found by the feed or the parser is taken back once the filter, context and parser have left
 * scope. After a successful read, dxfLeftOutEntities compares the feed's per-kind entity counts
 * with what the filter made, and reportLeftOut puts the difference on the debugger output.
 */
#include "KyReadOpt.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <istream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <dl_dxf.h>

#include "IKyDxf.h"
#include "KcDbDatabase.h"
#include "KyDebugText.h"
#include "KyDxfInput.h"
#include "KyReadContext.h"
#include "KyReadFilter.h"
#include "KyReadRollback.h"
#include "KyResbufList.h"

namespace
{
// An open file descriptor, closed at the end of the scope.
class ReadOptFile
{
public:
    explicit ReadOptFile(int fd) : m_fd(fd) {}
    ~ReadOptFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOptFile(const ReadOptFile&) = delete;
    ReadOptFile& operator=(const ReadOptFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Opens `path` for reading when it is a regular file; -1, with `failure`
// saying why, otherwise. Opened without blocking, so that a FIFO cannot hold
// the read.
int readOptOpenRegularFile(const char* path, std::string& failure)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = "the file cannot be opened: " + std::generic_category().message(errno);
        return -1;
    }
    struct stat st;
    // fstat runs on the open descriptor, not on the path, so the regular-file check applies to the
    // very file that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    // Clears O_NONBLOCK again now that the file is known to be regular. If F_GETFL fails, the
    // flags are left as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
} // namespace

std::string dxfLeftOutEntities(const KyDxfInputCheck::EntityCounts& inFile, const KyReadFilter& filter)
{
    std::vector<std::pair<std::string, long long>> leftOut;
    long long total = 0;
    for (const auto& [kind, count] : inFile) {
        // std::min keeps the result from going negative when the filter made more of a kind than
        // the file counted. For example, 5 in the file and 3 taken gives 2, while 3 in the file
        // and 4 taken gives 0.
        const long long left = count - std::min(count, filter.takenCount(kind));
        if (left > 0) {
            leftOut.emplace_back(kind, left);
            total += left;
        }
    }
    if (total == 0)
        return std::string();
    // Orders by count, largest first, and breaks ties by kind name in ascending order. For
    // example, DIMENSION 4 comes before HATCH 4, and both come after MTEXT 8.
    std::sort(leftOut.begin(), leftOut.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::string text = std::to_string(total) + (total == 1 ? " entity" : " entities") +
                       " left out (the DXF reader does not take them): ";
    for (size_t k = 0; k < leftOut.size(); ++k)
        text += (k == 0 ? "" : ", ") + leftOut[k].first + " " + std::to_string(leftOut[k].second);
    return text;
}

KyReadOpt::KyReadOpt() = default;

KyReadOpt::~KyReadOpt() = default;

void KyReadOpt::setError(const char* format, const char* argument)
{
    m_strError.Empty();
    m_strError.Format(format, argument);
}

bool KyReadOpt::refuse(const std::string& failure)
{
    // The text is passed through "%s" so that a percent sign in the failure text is printed, not
    // read as a format directive.
    setError("%s", failure.c_str());
    return false;
}

void KyReadOpt::reportLeftOut(const char* fileName, const KyDxfInputCheck::EntityCounts& inFile,
                              const KyReadFilter& filter)
{
    const std::string leftOut = dxfLeftOutEntities(inFile, filter);
    if (!leftOut.empty())
        KyT::Bug((IKyDxf::kReadLeftOut + std::string(fileName) + ": " + leftOut).c_str());
}

bool KyReadOpt::checkFilePath(const char* fileName)
{
    const KyStringA path(fileName);
    if (path.IsEmpty()) {
        setError("%s", "文件路径为空");
        return false;
    }
    if (!Ky::isFileExist(path)) {
        setError("文件%s不存在", path.c_str());
        return false;
    }
    return true;
}

bool KyReadOpt::readDxf(KcDbDatabase* database, const char* fileName)
{
    assert(database != nullptr && "pDesDatabase != 0");
    // The assert only stops debug builds. Otherwise a null database returns false without setting
    // the error text.
    if (!database || !checkFilePath(fileName))
        return false;
    std::string failure;
    // ReadOptFile closes the descriptor on every return below.
    ReadOptFile file(readOptOpenRegularFile(fileName, failure));
    if (file.fd() < 0)
        return refuse(failure);

    // The file is judged as dxflib reads it; what a refusal found after the
    // parse began is taken back, once no object of the read is open.
    KyReadRollback rollback(database);
    // The feed is declared outside the inner block, so it outlives the istream built on it there.
    // It checks the bytes as dxflib pulls them.
    KyDxfInputFeed feed(file.fd());
    {
        // The inner block destroys the filter, context and parser before rollback.takeBack runs,
        // so no object the read opened is still open then.
        KyReadFilter filter;
        std::unique_ptr<DL_Dxf> dxf(new (std::nothrow) DL_Dxf());
        if (!dxf) {
            KyT::Bug("memory faild");
            return false;
        }
        // The context gets the rollback so it can keep layer states and group codes before
        // changing them. The filter must get the context before dxf->in starts calling its
        // callbacks.
        KyReadContext context(database, dxf.get(), &filter);
        context.setRollback(&rollback);
        filter.setContext(&context);
        std::istream stream(&feed);
        const bool parsed = dxf->in(stream, &filter);
        // The feed's verdict comes first. A fault it found becomes the failure text even if dxflib
        // reported success, and dxflib's own failure text is used only when the feed passes.
        if (feed.finish(failure)) {
            if (parsed) {
                // context.finish runs only when both checks passed, and before the left-out
                // report.
                context.finish();
                reportLeftOut(fileName, feed.entityCounts(), filter);
                return true;
            }
            failure = "dxflib cannot read the file";
        }
    }
    // Reached after a feed fault or a dxflib failure, once the inner block has closed everything
    // the read opened.
    rollback.takeBack();
    return refuse(failure);
}
