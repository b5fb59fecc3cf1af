#pragma once

#include "KcDbEntity.h"
#include "KyExport.h"

// A multiline: parallel lines along a path, drawn by a multiline style. The
// least block reference explode needs: the class and its creator. Its
// vertices, style and drawing come with the complex entities; until then it
// has no pieces of its own (explode answers 3). thread: its database's.
class KYCAD_API KcDbMline : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbMline);

public:
    KcDbMline();
    ~KcDbMline() override;
};
