/*
 * Registers the deep-clone filer, an in-memory filer typed kDeepCloneFiler at the current entity
 * file version.
 */
#include "KcDbDeepCloneFiler.h"

KCRX_DEFINE_MEMBERS(KcDbDeepCloneFiler, "KcDbDwgFilerImplement", nullptr, true)

KcDbDeepCloneFiler::KcDbDeepCloneFiler()
    : KcDbDwgFilerImplement(KcDb::kDeepCloneFiler, KcDb::kKyEntityFileVersionCurrent)
{
}

KcDbDeepCloneFiler::~KcDbDeepCloneFiler() = default;
