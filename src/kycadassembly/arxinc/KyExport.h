#pragma once

// KYCAD_API marks the engine's public API. kycadlib is compiled with hidden
// visibility, so only what carries this mark leaves the shared library.
#if defined(KYCAD_BUILDING_LIB)
#define KYCAD_API __attribute__((visibility("default")))
#else
#define KYCAD_API
#endif
