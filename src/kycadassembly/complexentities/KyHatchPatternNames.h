#pragma once

#include "KyStringA.h"

// The name of the solid fill pattern, which the hatch code compares with.
const KyStringA& solidHatchPatternName();
