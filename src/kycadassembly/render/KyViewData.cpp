#include "KyViewData.h"

const uint32_t KyViewData::c_uiLlong = 0x40000000u;
const uint32_t KyViewData::c_uiLxy2 = 0x40000000u;
