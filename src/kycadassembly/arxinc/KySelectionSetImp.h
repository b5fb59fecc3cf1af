#pragma once

#include <cstdint>
#include <functional>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "resbuf.h"

// The selection-set operations behind the free kcedSS functions. The least
// those need: there are no selection sets yet, so each operation answers
// -5001 and changes nothing; a test may install a body of its own for each
// (an empty function brings back the built-in answer). Each setter returns
// the body it replaces. thread: the command thread.
namespace Ky
{
// Adds the entity `entity` to the set `set`; a null set makes a new empty one.
// Its name goes to `result`.
KYCAD_API int kcedSSAddImp(const ads_name entity, const ads_name set, ads_name result);
// Removes the entity from the set.
KYCAD_API int kcedSSDelImp(const ads_name entity, const ads_name set);
// Frees the set.
KYCAD_API int kcedSSFreeImp(const ads_name set);
// The number of members of the set.
KYCAD_API int kcedSSLengthImp(const ads_name set, int32_t* length);
// The name of the member at `index`.
KYCAD_API int kcedSSNameImp(const ads_name set, int32_t index, ads_name entity);
// The selection engine: selects by `mode` with the two point arguments and
// the filter, into the set named `set`; `options` (null: the mode text)
// adds selection options, the corners receive the window of a window
// selection, `pickDistance` (negative: the default) sizes a pick.
KYCAD_API int kcedSSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter,
                           ads_name set, const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2,
                           double pickDistance, bool highlight, bool wholeGroups);

typedef std::function<int(const int32_t* entity, const int32_t* set, int32_t* result)> SSAddFunction;
typedef std::function<int(const int32_t* entity, const int32_t* set)> SSDelFunction;
typedef std::function<int(const int32_t* set)> SSFreeFunction;
typedef std::function<int(const int32_t* set, int32_t* length)> SSLengthFunction;
typedef std::function<int(const int32_t* set, int32_t index, int32_t* entity)> SSNameFunction;
typedef std::function<int(const char* mode, const void* point1, const void* point2, const resbuf* filter,
                          int32_t* set, const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2,
                          double pickDistance, bool highlight, bool wholeGroups)>
    SSGetFunction;

KYCAD_API SSAddFunction SetSSAddFunction(SSAddFunction body);
KYCAD_API SSDelFunction SetSSDelFunction(SSDelFunction body);
KYCAD_API SSFreeFunction SetSSFreeFunction(SSFreeFunction body);
KYCAD_API SSLengthFunction SetSSLengthFunction(SSLengthFunction body);
KYCAD_API SSNameFunction SetSSNameFunction(SSNameFunction body);
KYCAD_API SSGetFunction SetSSGetFunction(SSGetFunction body);
} // namespace Ky
