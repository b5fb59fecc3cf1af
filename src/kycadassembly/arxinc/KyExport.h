#pragma once

// KYCAD_API marks the engine's public API. kycadlib is compiled with hidden
// visibility, so only what carries this mark leaves the shared library. A
// plug-in module compiled with hidden visibility (KYCAD_IMPORTING_HIDDEN)
// imports the same API with default visibility, so that its references bind
// to the engine of the program that loads it.
#if defined(KYCAD_BUILDING_LIB) || defined(KYCAD_IMPORTING_HIDDEN)
#define KYCAD_API __attribute__((visibility("default")))
#else
#define KYCAD_API
#endif
