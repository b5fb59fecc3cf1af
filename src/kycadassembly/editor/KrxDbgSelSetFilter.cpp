/*
 * Wraps a shared logic tree that is built from a filter list by Init and then asked, through
 * IsTure, whether an object id passes it. Copies share one tree, so calling Init on any copy
 * changes what every copy answers.
 */
#include "KrxDbgSelSetFilter.h"

#include "CKyLogicTree.h"

KrxDbgSelSetFilter::KrxDbgSelSetFilter() : m_tree(std::make_shared<CKyLogicTree>()) {}

KrxDbgSelSetFilter::~KrxDbgSelSetFilter() = default;

KrxDbgSelSetFilter::KrxDbgSelSetFilter(const KrxDbgSelSetFilter& other) = default;

KrxDbgSelSetFilter& KrxDbgSelSetFilter::operator=(const KrxDbgSelSetFilter& other) = default;

bool KrxDbgSelSetFilter::Init(const resbuf* filter)
{
    return m_tree->Init(filter, false);
}

bool KrxDbgSelSetFilter::IsTure(const KcDbObjectId& id) const
{
    return m_tree->IsTure(id);
}
