#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "IKyDraw.h"
#include "KernelData.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KyTestSupport.h"

// A host callback that records what the engine asks of it. `deleted` goes
// true when the engine deletes it.
class KyRecordingHost : public IKyDraw
{
public:
    explicit KyRecordingHost(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~KyRecordingHost() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void* createExData(KyOcxObject* control) override
    {
        created.push_back(control);
        return &created;
    }
    void freeExData(KyOcxObject* control) override
    {
        freed.push_back(control);
        documentGoneWhenFreed.push_back(control->GetDoc() == nullptr);
    }

    std::vector<KyOcxObject*> created;
    std::vector<KyOcxObject*> freed;
    std::vector<bool> documentGoneWhenFreed;

private:
    bool* m_deleted;
};

// The engine started for a host whose work folder is a scratch folder; it is
// shut down at the end (when the test did not do so itself).
class HostShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ky::SetDllPath(engineFolder.path().c_str());
        KyDraw::InitKyDraw(host);
    }
    void TearDown() override { KyDraw::UnInitKyDraw(); }

    static KyOcxObject* windowless()
    {
        return KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
    }

    ScratchFolder engineFolder;
    CapturedDebugOutput debug;
    // Owned by the engine once started.
    KyRecordingHost* host = new KyRecordingHost();
};
