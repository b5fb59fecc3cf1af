#pragma once

#include <utility>
#include <vector>

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyViewBase.h"

// The view of an engine document. The least a drawing database and the
// free regeneration functions need: the view holds no OpenGL data yet, so
// dropping it is only counted, and a rebuild of the instanced display is only
// recorded (record id, all references) for the code and tests that ask for
// one.
// thread: the host's (the OpenGL thread).
class KYCAD_API KyViewArx : public KyViewBase
{
public:
    explicit KyViewArx(KyDocBase* doc);
    ~KyViewArx() override;

    // Do nothing until the document view draws its grid, UCS icon and
    // paper sheet.
    void invalidVboVaoEboForInstances() override;
    void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param) override;
    void onSize() override;
    void onCreateOpenGL() override;
    void onDestroyOpenGL() override;

    // Drops the view's OpenGL data; called when the document's database
    // clears its contents.
    void clearOpenGL();
    // Rebuilds the instanced display of the block record `blockId` and, with
    // `allReferences`, of its references.
    void regenOpenGLInstance(const KcDbObjectId& blockId, bool allReferences);

    // How many times the view dropped its OpenGL data.
    int ClearOpenGLCount() const { return m_clearOpenGLCount; }
    // The calls of regenOpenGLInstance so far, oldest first.
    const std::vector<std::pair<KcDbObjectId, bool>>& RegenInstanceCalls() const { return m_regenInstanceCalls; }

private:
    int m_clearOpenGLCount = 0;
    std::vector<std::pair<KcDbObjectId, bool>> m_regenInstanceCalls;
};
