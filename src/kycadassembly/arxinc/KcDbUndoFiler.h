#pragma once

#include "KcDbDwgFilerImplement.h"
#include "KyExport.h"
#include "resbuf.h"

// The list filer of undo before-images: filer type 2, entity file version 12.
class KYCAD_API KcDbUndoFiler : public KcDbDwgFilerImplement
{
    KCRX_DECLARE_MEMBERS(KcDbUndoFiler);

public:
    KcDbUndoFiler();
    // Adopts a recorded before-image as SetData does; `list` becomes null.
    explicit KcDbUndoFiler(resbuf*& list);
    ~KcDbUndoFiler() override;
};
