#include "KyViewArx.h"

KyViewArx::KyViewArx(KyDocBase* doc) : KyViewBase(doc) {}

KyViewArx::~KyViewArx() = default;

void KyViewArx::clearOpenGL() {}
