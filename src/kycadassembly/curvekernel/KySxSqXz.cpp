/*
 * Out-of-line destructor of the abstract in-place LU matrix interface.
 */
#include "curvekernel/KySxSqXz.h"

KySxSqXz::~KySxSqXz() = default;
