/*
 * A static string, built on first call, names the solid pattern.
 */
#include "complexentities/KyHatchPatternNames.h"

const KyStringA& solidHatchPatternName()
{
    static const KyStringA name("SOLID");
    return name;
}
