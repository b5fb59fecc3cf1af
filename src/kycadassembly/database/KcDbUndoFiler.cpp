/*
 * Defines a filer of the undo kind at the current entity file version, which can optionally start
 * from an existing resbuf list through SetData.
 */
#include "KcDbUndoFiler.h"

KCRX_DEFINE_MEMBERS(KcDbUndoFiler, "KcDbDwgFilerImplement", nullptr, true)

KcDbUndoFiler::KcDbUndoFiler() : KcDbDwgFilerImplement(KcDb::kUndoFiler, KcDb::kKyEntityFileVersionCurrent) {}

KcDbUndoFiler::KcDbUndoFiler(resbuf*& list) : KcDbUndoFiler()
{
    SetData(list);
}

KcDbUndoFiler::~KcDbUndoFiler() = default;
