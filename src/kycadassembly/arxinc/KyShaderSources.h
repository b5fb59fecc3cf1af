#pragma once

#include "KyExport.h"

// The GLSL sources of the default programs (KyGLProgramCache). Each is
// compiled behind "#version 330", the uniform header of KyGLProgram (the CC_
// matrices and samplers) and the program's defines. Programs 6, 8 and 9 are
// written with attribute, varying and gl_FragColor, the others with in, out
// and fragColor.
namespace ky_cocos2d
{
extern KYCAD_API const char* const ccPosition_uColor_vert_Stipple;
extern KYCAD_API const char* const ccPosition_uColor_frag_Stipple;
extern KYCAD_API const char* const ccPosition_instance_uColor_Stipple_vert;
extern KYCAD_API const char* const ccPosition_instance_uColor_Stipple_frag;
extern KYCAD_API const char* const ccPosition_instance_uColor_vert;
extern KYCAD_API const char* const ccPosition_instance_uColor_frag;
extern KYCAD_API const char* const ccPosition_uColor_vert_Stipple_Fill;
extern KYCAD_API const char* const ccPosition_uColor_frag_Stipple_Fill;
extern KYCAD_API const char* const ccPosition_instance_uColor_Stipple_vert_Fill;
extern KYCAD_API const char* const ccPosition_instance_uColor_Stipple_frag_Fill;
extern KYCAD_API const char* const ccPositionTexture_uColor_vert;
extern KYCAD_API const char* const ccPositionTexture_uColor_frag;
extern KYCAD_API const char* const ccPosition_uColor_vert;
extern KYCAD_API const char* const ccPosition_uColor_frag;
extern KYCAD_API const char* const ccPositionTexture_uColorInstance_vert;
extern KYCAD_API const char* const ccPositionTexture_uColorInstance_frag;
extern KYCAD_API const char* const ccPosition_uColor_vert_lineweight;
extern KYCAD_API const char* const ccPosition_uColor_frag_lineweight;
extern KYCAD_API const char* const ccPosition_xLine_uColor_vert;
extern KYCAD_API const char* const ccPosition_xLine_uColor_frag;
extern KYCAD_API const char* const ccPosition_xLine_Stipple_uColor_vert;
extern KYCAD_API const char* const ccPosition_xLine_Stipple_uColor_frag;
// The same texts as ccPosition_uColor_vert and ccPosition_uColor_frag.
extern KYCAD_API const char* const ccPosition_xLine_uColor_vertInstance;
extern KYCAD_API const char* const ccPosition_xLine_uColor_fragInstance;
} // namespace ky_cocos2d
