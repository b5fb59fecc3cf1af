#include "host/KcApDocManagerImp.h"

KcApDocManagerImp::~KcApDocManagerImp() = default;
