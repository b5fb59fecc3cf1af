/*
 * Background task that reads a block file into a scratch database and inserts it into the owner's
 * drawing as a block. The constructor copies the request. onRun does the read and the insert and
 * leaves a status and the results in that copy. onEndRun acts only after success: it regenerates
 * the display instance when the insert changed it, and marks the drawing as modified. The status
 * is -1 while running, 1 for a failed read, 4 for an unsupported file type, 2 for a failed insert,
 * 3 when no block id came back, and 0 for success.
 */
#include "KyThreadInsertBlockTask.h"

#include <memory>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseInsertResult.h"
#include "KyArxScopeGuards.h"
#include "KyFileUtils.h"
#include "KyViewArx.h"

namespace
{
// What a DWG or DXF read of a block file asks of the reader.
constexpr int kBlockFileReadValue = 64;
constexpr int kBlockFileReadContent = 0x301C0;

// The drawing the request's block goes to, or null.
KcDbDatabase* targetOf(const KyDrawAsyncOperate* owner)
{
    return owner && owner->owner() ? owner->owner()->getDatabase() : nullptr;
}
} // namespace

KyThreadInsertBlockTask::KyThreadInsertBlockTask(const KyDrawAsyncOperate::stuInsertBlockFileData* request,
                                                 KyDrawAsyncOperate* owner)
    : m_owner(owner)
{
    // A null request leaves the default-constructed request in place.
    if (request)
        m_request = *request;
}

int32_t KyThreadInsertBlockTask::readInto(KcDbDatabase& scratch) const
{
    const char* path = m_request.file.c_str();
    switch (KyT::GetFileType(m_request.file, nullptr)) {
    case Ky::kFileTypeKyWeb:
        // -1 means the read succeeded and onRun should go on to the insert.
        return scratch.readKyFile(path, nullptr, nullptr) == Kcad::eOk ? -1 : 1;
    case Ky::kFileTypeDwg:
    case Ky::kFileTypeDxf:
        return scratch.readDwgFile(path, kBlockFileReadValue, false, nullptr, kBlockFileReadContent, {}) == Kcad::eOk
                   ? -1
                   : 1;
    default:
        return 4;
    }
}

void KyThreadInsertBlockTask::onRun()
{
    CForbiddenSetModifyFlagOption noModifiedMark;
    m_request.status = -1;
    KcDbDatabase* target = targetOf(m_owner);
    if (!target)
        return;
    // The scratch database is freed on every return path.
    std::unique_ptr<KcDbDatabase> scratch(new KcDbDatabase(true, false));
    const int32_t readStatus = readInto(*scratch);
    if (readStatus != -1) {
        m_request.status = readStatus;
        return;
    }
    KcDbObjectId blockId;
    KcDbDatabaseInsertResult result;
    // A failed insert sets 2, but a non-null block id below still turns the status into 0.
    if (target->insert(blockId, m_request.blockName.c_str(), scratch.get(), m_request.newBlock, &result) !=
        Kcad::eOk) {
        m_request.status = 2;
    } else {
        m_request.createdIds = result.ids;
        m_request.instanceChanged = result.isInstanceChanged;
    }
    // When the insert succeeded but no id came back, the status is still -1 here and becomes 3.
    if (!blockId.isNull())
        m_request.status = 0;
    else if (m_request.status == -1)
        m_request.status = 3;
    m_request.blockId = blockId;
}

void KyThreadInsertBlockTask::onEndRun()
{
    if (m_request.status != 0)
        return;
    KcDbDatabase* target = targetOf(m_owner);
    if (!target)
        return;
    if (m_request.instanceChanged)
        m_owner->owner()->GetDoc()->GetViewArx()->regenOpenGLInstance(target->currentSpaceId(), true);
    target->setModifyed(true);
}
