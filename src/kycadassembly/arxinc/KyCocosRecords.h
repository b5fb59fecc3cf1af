/*
 * Fixed-layout records for vertices, quads of four vertices, and font settings. Each vertex record
 * is built only from float and byte members, so no padding appears between them. An array of such
 * records is therefore a contiguous vertex buffer whose stride is the record size. The size checks
 * at the end stop any member change from silently shifting that stride.
 */
#pragma once

#include <string>

#include "KyCocosColor.h"
#include "KyCocosRect.h"
#include "KyCocosVec.h"
#include "KyExport.h"

// The renderer's plain records: texture coordinates, quads, vertex layouts
// (fields follow one another without gaps) and font settings. Every default
// constructor zero-fills unless a field says otherwise. thread: any.
namespace ky_cocos2d
{
// Texture coordinates.
struct KYCAD_API Tex2F
{
    float u;
    float v;

    Tex2F() : u(0.0f), v(0.0f) {}
    Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

// Corners run tl, tr, bl, br, while most quads here run bl, br, tl, tr, so corners cannot be
// copied member by member across these types.
struct KYCAD_API Quad2
{
    Vec2 tl;
    Vec2 tr;
    Vec2 bl;
    Vec2 br;
};

struct KYCAD_API Quad3
{
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};

struct KYCAD_API T2F_Quad
{
    Tex2F bl;
    Tex2F br;
    Tex2F tl;
    Tex2F tr;
};

struct KYCAD_API PointSprite
{
    Vec2 pos;
    Color4B color;
    float size = 0.0f;
};

// 32 bytes.
struct KYCAD_API V2F_C4F_T2F
{
    Vec2 vertices;
    Color4F colors;
    Tex2F texCoords;
};

struct KYCAD_API V2F_C4F_T2F_Quad
{
    V2F_C4F_T2F bl;
    V2F_C4F_T2F br;
    V2F_C4F_T2F tl;
    V2F_C4F_T2F tr;
};

// 20 bytes.
struct KYCAD_API V2F_C4B_T2F
{
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct KYCAD_API V2F_C4B_T2F_Triangle
{
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

struct KYCAD_API V2F_C4B_T2F_Quad
{
    V2F_C4B_T2F bl;
    V2F_C4B_T2F br;
    V2F_C4B_T2F tl;
    V2F_C4B_T2F tr;
};

// 24 bytes.
struct KYCAD_API V3F_C4B_T2F
{
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Corners run tl, bl, tr, br, unlike the bl, br, tl, tr of the other vertex quads, so walking the
// members in storage order visits the corners differently here.
struct KYCAD_API V3F_C4B_T2F_Quad
{
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// 20 bytes.
struct KYCAD_API V3F_T2F
{
    Vec3 vertices;
    Tex2F texCoords;
};

struct KYCAD_API V3F_T2F_Quad
{
    V3F_T2F bl;
    V3F_T2F br;
    V3F_T2F tl;
    V3F_T2F tr;
};

struct KYCAD_API Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

struct KYCAD_API AnimationFrameData
{
    T2F_Quad texCoords;
    float delay = 0.0f;
    Size size;
};

struct KYCAD_API FontShadow
{
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

struct KYCAD_API FontStroke
{
    // By default the stroke is off, black, fully opaque (alpha 255) and of size 0.
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B(0, 0, 0);
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

// Owns its font name; copies member by member.
struct KYCAD_API FontDefinition
{
    std::string _fontName;
    int _fontSize = 0;
    int _alignment = 1;
    int _vertAlignment = 0;
    // Nothing reads it; kept and copied with the record.
    int _reserved = 0;
    Size _dimensions;
    // By default the fill is opaque white (255, 255, 255 with alpha 255) and wrapping is on.
    Color3B _fontFillColor = Color3B(255, 255, 255);
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
    bool _enableWrap = true;
    int _overflow = 0;
};

// Worked sizes: V2F_C4B_T2F is Vec2 8 + Color4B 4 + Tex2F 8 = 20 bytes, and V3F_C4B_T2F swaps in
// Vec3 12 to give 24. Compilation stops if padding or a changed member alters any of these
// strides.
static_assert(sizeof(V2F_C4F_T2F) == 32 && sizeof(V2F_C4B_T2F) == 20 && sizeof(V3F_C4B_T2F) == 24 &&
                  sizeof(V3F_T2F) == 20,
              "vertex records are handed to OpenGL as they lie in memory");
} // namespace ky_cocos2d
