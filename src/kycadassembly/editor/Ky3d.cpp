#include "Ky3d.h"

namespace Ky3d
{
bool _ky_is3D = false;
} // namespace Ky3d
