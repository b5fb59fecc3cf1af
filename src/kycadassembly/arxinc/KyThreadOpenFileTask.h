#pragma once

#include <cstdint>
#include <string>

#include "KyExport.h"
#include "KyThreadTask.h"
#include "sutOpenFileParam.h"

class KyOcxObject;

// Opens a drawing file into a control; a host constructs and runs it
// (KyThreadDirector::RunTask). The file is taken as a temporary copy: it is
// deleted after the read whether the read succeeded or not, so the host must
// pass a copy of the drawing it wants to keep. Before the read the view's
// background caches are dropped and the control starts a new drawing (its
// database reactors quiet while the drawing is emptied); after a read the
// current layout is regenerated, for drawings with custom entities only once
// the task has finished. Status: -1 not run, 0 read, 270 the file cannot be
// read, 271 the task was cancelled (setAbortExit before it ended), whatever
// the read gave.
// thread: the host's (OpenGL) thread.
class KYCAD_API KyThreadOpenFileTask : public KyThreadTask
{
public:
    static constexpr int32_t kStatusUnreadable = 270;
    static constexpr int32_t kStatusCancelled = 271;

    // `value` is kept with the task for the caller.
    KyThreadOpenFileTask(const char* path, KyOcxObject* control, long value, sutOpenFileParam param);

    Type getType() const override { return kOpenFile; }
    void onBeginRun() override;
    void onEndRun() override;

    int32_t status() const { return m_status; }
    long value() const { return m_value; }
    const sutOpenFileParam& param() const { return m_param; }

protected:
    void onRun() override;

private:
    // Regenerates the control's current layout.
    void regen() const;

    std::string m_path;
    KyOcxObject* m_control;
    int32_t m_status = -1;
    long m_value;
    sutOpenFileParam m_param;
    bool m_hasCustomEntities = false;
};
