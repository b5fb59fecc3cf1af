#include "editor/KcEdCommandStack.h"

KcEdCommandStack::~KcEdCommandStack() = default;
