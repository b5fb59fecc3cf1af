#include "KcApDocument.h"

#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcApDocument, "KcRxObject", nullptr, true)

KcApDocument::~KcApDocument() = default;
