#pragma once

#include "KyExport.h"
#include "KyViewBase.h"

// The view of an engine document. The least a drawing database needs: the
// view holds no OpenGL data yet, so there is nothing to drop.
// thread: the host's (the OpenGL thread).
class KYCAD_API KyViewArx : public KyViewBase
{
public:
    explicit KyViewArx(KyDocBase* doc);
    ~KyViewArx() override;

    // Drops the view's OpenGL data; called when the document's database
    // clears its contents.
    void clearOpenGL();
};
