/*
 * Registers the copy filer, an in-memory filer typed kCopyFiler at the current entity file
 * version.
 */
#include "KcDbDwgCopyFiler.h"

KCRX_DEFINE_MEMBERS(KcDbDwgCopyFiler, "KcDbDwgFilerImplement", nullptr, true)

KcDbDwgCopyFiler::KcDbDwgCopyFiler()
    : KcDbDwgFilerImplement(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent)
{
}

KcDbDwgCopyFiler::~KcDbDwgCopyFiler() = default;
