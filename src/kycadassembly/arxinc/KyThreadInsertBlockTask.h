#pragma once

#include <string>

#include "KyExport.h"
#include "KyOcxObject.h"
#include "KyThreadTask.h"

// Inserts a drawing file as a block into the drawing of the control that owns
// a KyDrawAsyncOperate; a host constructs and runs it (KyThreadDirector::
// RunTask). The file, by its extension, is read into a scratch drawing (kyweb,
// DWG or DXF; other kinds give status 4, a failed read 1) and inserted under
// the block name (a failed insertion 2; no block 3; a block 0). While it runs
// the target drawing is not marked modified; when it has done so, it is, and
// the instanced display of the current space is rebuilt when a shared-instance
// block changed. The request with its outcome stays readable on the task.
// thread: the host's (OpenGL) thread.
class KYCAD_API KyThreadInsertBlockTask : public KyThreadTask
{
public:
    // Copies `request` (null: an empty one); `owner` leads to the control.
    KyThreadInsertBlockTask(const KyDrawAsyncOperate::stuInsertBlockFileData* request, KyDrawAsyncOperate* owner);

    Type getType() const override { return kInsertBlock; }
    void onBeginRun() override {}
    void onEndRun() override;

    const KyDrawAsyncOperate::stuInsertBlockFileData& request() const { return m_request; }

protected:
    void onRun() override;

private:
    // Reads `m_request.file` into `scratch`; the status it ends with, or -1
    // when it was read.
    int32_t readInto(KcDbDatabase& scratch) const;

    std::string m_unused;
    KyDrawAsyncOperate* m_owner;
    KyDrawAsyncOperate::stuInsertBlockFileData m_request;
};
