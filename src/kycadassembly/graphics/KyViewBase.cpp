#include "KyViewBase.h"

KyViewBase::KyViewBase(KyDocBase* doc) : m_doc(doc) {}

KyViewBase::~KyViewBase() = default;
