#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "resbuf.h"

// The named selection sets behind the free kcedSS functions, and the
// selection engine that fills them.
//
// A set's name is two int32_t whose first 64 bits hold the id of the set's
// record, low half first (Ky::kcdbGetAdsName). Records are entered in the
// registry of live ids when made and taken out when freed, and a name is
// resolved only through that registry: a zero name, a freed set's name, an
// entity's name or a made-up value is rejected (-5003) by every operation on
// names, and changes nothing. Members keep the order they were added in; the
// same entity may be a member twice.
//
// Results: 5100 done, -5001 error or nothing found, -5002 cancelled or nothing
// selected, -5003 rejected name.
// thread: the caller's (the command thread, or the host's thread for hosts);
// a set is used by one thread at a time.
namespace Ky
{
// The result of an invalid selection-set or entity name.
constexpr int kSelectionReject = -5003;

// With `set` null: a new empty set whose name goes to `result` (null: -5001,
// nothing made); `entity` is not added. With `set`: the entity is appended
// (not opened, no duplicate check) and the set's name copied to `result`
// (may be null); -5003 when the set is not valid, or `entity` is null, holds
// no live id or names a set.
KYCAD_API int kcedSSAddImp(const ads_name entity, const ads_name set, ads_name result);
// Removes the first member equal to the entity: 5100; -5002 when it is no
// member; -5003 for an invalid set or an entity name without a live id.
KYCAD_API int kcedSSDelImp(const ads_name entity, const ads_name set);
// Frees the set and its members: 5100; -5003 for an invalid set. The name
// is rejected from then on.
KYCAD_API int kcedSSFreeImp(const ads_name set);
// The member count into `length`: 5100; -5003 for an invalid set, -5001 for
// a null `length`.
KYCAD_API int kcedSSLengthImp(const ads_name set, int32_t* length);
// The name of the member at `index` (0 to count - 1) into `entity`: 5100;
// -5003 for an invalid set or any other index, -5001 for a null `entity`.
KYCAD_API int kcedSSNameImp(const ads_name set, int32_t index, ads_name entity);

// The selection engine: fills the set named `set` by `mode` (upper-cased):
//   "X", "_X", "A", "_A"  every entity of the current space into a new set
//                         (its name written over `set`); -5001 when none;
//   "W", "_W", "C", "_C"  window or crossing of the two corners `point1` and
//                         `point2` (each a KcGePoint3d); -5002 when nothing;
//   "_POINT"              crossing of a square of half side `pickDistance`
//                         (not above 0: 10 view units) about `point1` (a
//                         KcGePoint3d), square on the screen;
//   "_F"                  the fence through `point1` (a
//                         KcArray<KcGePoint3d> of at least two vertices);
//   "I", "_I"             the current selection, which this system does not
//                         keep: -5001.
// Other texts, the interactive modes included, give -5001. `filter` narrows
// the finds (a list that does not build: -5001); `options` (null: the mode
// text) with ":L" rejects entities on locked layers. Finds join the set of a
// valid name (members are not added again), else a new set when `set` is
// zero; a non-zero name that holds no set stays as it is and the call answers
// as for nothing found. `highlight` highlights what joins; `wholeGroups` adds
// the other members of the selectable groups of the first 500 finds (window,
// crossing and pick). A point, vertex or `pickDistance` that is not a finite
// number gives -5001 before anything is asked. `corner1` and `corner2` are
// kept for the interactive modes and are not written by these modes.
// System-variable events and the jigs' object snap are off for the call.
KYCAD_API int kcedSSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter,
                           ads_name set, const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2,
                           double pickDistance, bool highlight, bool wholeGroups);
} // namespace Ky
