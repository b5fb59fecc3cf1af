#pragma once

// KcGeRay2d is declared with the other straight curves.
#include "KcGeLinearEnt2d.h"
