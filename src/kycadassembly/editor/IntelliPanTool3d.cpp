#include "editor/IntelliPanTool3d.h"

IntelliPanTool3d::~IntelliPanTool3d() = default;
