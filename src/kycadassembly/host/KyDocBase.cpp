#include "KyDocBase.h"

KyDocBase::~KyDocBase() = default;
