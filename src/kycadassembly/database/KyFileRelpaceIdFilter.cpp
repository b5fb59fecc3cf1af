/*
 * A DWG filer of the file kind, made for the entity file version the caller passes.
 */
#include "KyFileRelpaceIdFilter.h"

KCRX_DEFINE_MEMBERS(KyFileRelpaceIdFilter, "KcDbDwgFiler", nullptr, true)

KyFileRelpaceIdFilter::KyFileRelpaceIdFilter(KcDb::KcDbKyEntityFileVersion version)
    : KcDbDwgFilerImplement(KcDb::kFileFiler, version)
{
}

KyFileRelpaceIdFilter::~KyFileRelpaceIdFilter() = default;
