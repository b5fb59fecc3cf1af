/*
 * Vertex and fragment program texts, in GLSL, for the renderer's line, fill, textured and
 * construction-line drawing, each held as a pair of constants under ky_cocos2d. Shared pieces are
 * macros: instance inputs with the colour choice, the instance transform, the dash routine, the
 * checkerboard discard, fragment precision, texture sampling and the construction-line stretch.
 * Each program's texts join the pieces it needs. A pair must agree on the names passed between
 * stages, such as v_fragmentColor, v_texCoord, vUv and the dash's vertPos and startPos. The CC_
 * matrices and CC_Texture0 are used without a declaration, so each text compiles only with those
 * declared ahead of it.
 */
#include "KyShaderSources.h"

// The shared pieces are spliced in as string literals, so every program text
// is one constant made at compile time.
#define KY_DASH_VARYINGS_OUT                                                                      \
    "out vec3 vertPos;\n"                                                                         \
    "flat out vec3 startPos;\n"

// Every fragment of a line sees the normalised position of the segment's
// provoking vertex in startPos; the distance from it, in units of two
// pixels of a 2000 x 1000 view, picks a bit of 1100110011001100.
#define KY_DASH_FRAGMENT                                                                          \
    "in vec3 vertPos;\n"                                                                          \
    "flat in vec3 startPos;\n"                                                                    \
    "void dashPattern()\n"                                                                        \
    "{\n"                                                                                         \
    "    vec2 dir = (vertPos.xy - startPos.xy) * vec2(2000.0, 1000.0) / 2.0;\n"                   \
    "    float dist = length(dir);\n"                                                             \
    "    uint bit = uint(round(dist / 2.0)) & 15U;\n"                                             \
    "    if ((uint(52428) & (1U << bit)) != 0U)\n"                                                \
    "        discard;\n"                                                                          \
    "}\n"

// Keeps the pixels whose column and row parity agree.
#define KY_CHECKERBOARD                                                                           \
    "    float xm = mod(gl_FragCoord.x, 2.0);\n"                                                  \
    "    float ym = mod(gl_FragCoord.y, 2.0);\n"                                                  \
    "    if (xm <= 1.0) {\n"                                                                      \
    "        if (ym > 1.0)\n"                                                                     \
    "            discard;\n"                                                                      \
    "    } else {\n"                                                                              \
    "        if (ym <= 1.0)\n"                                                                    \
    "            discard;\n"                                                                      \
    "    }\n"

// Per-instance inputs plus the colour choice: u_colorType 1 takes the block reference colour, 0
// the top layer colour, and any other value, say 2 or -1, the uniform u_color. It also declares
// the output v_fragmentColor, so a vertex text that splices it in must not declare that name
// again, and its fragment text must read it. The mat4 attribute a_insmat fills four consecutive
// attribute locations, as any mat4 input does in GLSL.
#define KY_INSTANCE_INPUTS                                                                        \
    "in vec4 a_position;\n"                                                                       \
    "in vec4 a_blkrefcolor;\n"                                                                    \
    "in vec4 a_topLayerColor;\n"                                                                  \
    "in mat4 a_insmat;\n"                                                                         \
    "in float a_draworder;\n"                                                                     \
    "uniform vec4 u_color;\n"                                                                     \
    "uniform int u_colorType;\n"                                                                  \
    "out vec4 v_fragmentColor;\n"                                                                 \
    "vec4 instanceColor()\n"                                                                      \
    "{\n"                                                                                         \
    "    if (u_colorType == 1)\n"                                                                 \
    "        return a_blkrefcolor;\n"                                                             \
    "    if (u_colorType == 0)\n"                                                                 \
    "        return a_topLayerColor;\n"                                                           \
    "    return u_color;\n"                                                                       \
    "}\n"

// The block's transform on the flat position; the depth is the vertex's own
// plus the instance's draw order, kept inside the view's clip planes.
#define KY_INSTANCE_TRANSFORM                                                                     \
    "vec4 instancePosition()\n"                                                                   \
    "{\n"                                                                                         \
    "    vec4 p = a_insmat * vec4(a_position.x, a_position.y, 0.0, a_position.w);\n"              \
    "    p.z = a_position.z + a_draworder;\n"                                                     \
    "    if (p.z > 10239.0)\n"                                                                    \
    "        p.z = 10239.0;\n"                                                                    \
    "    if (p.z < -10239.0)\n"                                                                   \
    "        p.z = -10239.0;\n"                                                                   \
    "    return p;\n"                                                                             \
    "}\n"

// GLSL ES fragment shaders have no default float precision, so ES builds need this line; desktop
// compilers do not define GL_ES and drop the block. Every fragment text here starts with it.
#define KY_FRAGMENT_PRECISION                                                                     \
    "#ifdef GL_ES\n"                                                                              \
    "precision lowp float;\n"                                                                     \
    "#endif\n"

// Declares the local texel, so it must sit inside a function body, after the opening brace of
// main, with CC_Texture0 and v_texCoord in scope. The GL_ES branch calls texture and the other
// calls texture2D; both read the texel at v_texCoord.
#define KY_TEXTURE_SAMPLE                                                                         \
    "#ifdef GL_ES\n"                                                                              \
    "    vec4 texel = texture(CC_Texture0, v_texCoord);\n"                                        \
    "#else\n"                                                                                     \
    "    vec4 texel = texture2D(CC_Texture0, v_texCoord);\n"                                      \
    "#endif\n"

// The colour the vertex stage passed on, unchanged.
#define KY_VERTEX_COLOR_FRAGMENT                                                                  \
    KY_FRAGMENT_PRECISION                                                                         \
    "in vec4 v_fragmentColor;\n"                                                                  \
    "out vec4 fragColor;\n"                                                                       \
    "void main()\n"                                                                               \
    "{\n"                                                                                         \
    "    fragColor = v_fragmentColor;\n"                                                          \
    "}\n"

// Shared by programs 1 and 11. dashPattern runs before the colour is written, so a fragment in a
// gap is discarded and writes neither colour nor depth. The matching vertex text must write
// vertPos and startPos through KY_DASH_VARYINGS_OUT as well as v_fragmentColor.
#define KY_DASHED_VERTEX_COLOR_FRAGMENT                                                           \
    KY_FRAGMENT_PRECISION                                                                         \
    "in vec4 v_fragmentColor;\n"                                                                  \
    "out vec4 fragColor;\n" KY_DASH_FRAGMENT                                                      \
    "void main()\n"                                                                               \
    "{\n"                                                                                         \
    "    dashPattern();\n"                                                                        \
    "    fragColor = v_fragmentColor;\n"                                                          \
    "}\n"

// Shared by programs 2 and 4, so these differ only in their fragment text. The depth clamp in
// instancePosition runs before CC_MVPMatrix: a vertex at z 5 with draw order 10236 sums to 10241
// and is held at 10239. x and y go through a_insmat with z set to 0, so the matrix's third column
// never contributes, and the z it produces is replaced.
#define KY_INSTANCE_VERTEX                                                                        \
    KY_INSTANCE_INPUTS KY_INSTANCE_TRANSFORM                                                      \
    "void main()\n"                                                                               \
    "{\n"                                                                                         \
    "    gl_Position = CC_MVPMatrix * instancePosition();\n"                                      \
    "    v_fragmentColor = instanceColor();\n"                                                    \
    "}\n"

// The index arrives as a float attribute and int() truncates toward zero, so only whole values
// pick a case. Example: position (1, 2), direction (1, 0) and u_xline_len 1000 give vertex 0 at
// (1001, 2) and vertex 1 at (-999, 2). z and w come from a_position, and the direction's own z and
// w are ignored. Both construction-line vertex texts include this macro, and it declares
// v_fragmentColor and u_pointSize for them.
#define KY_XLINE_VERTEX                                                                           \
    "in vec4 a_position;\n"                                                                       \
    "in vec4 a_xline_direction;\n"                                                                \
    "in float a_vertex_index;\n"                                                                  \
    "uniform vec4 u_color;\n"                                                                     \
    "uniform float u_pointSize;\n"                                                                \
    "uniform float u_xline_len;\n"                                                                \
    "out vec4 v_fragmentColor;\n"                                                                 \
    "vec4 xlinePosition()\n"                                                                      \
    "{\n"                                                                                         \
    "    vec4 p = a_position;\n"                                                                  \
    "    int i = int(a_vertex_index);\n"                                                          \
    "    if (i == 0)\n"                                                                           \
    "        p.xy = a_position.xy + a_xline_direction.xy * u_xline_len;\n"                        \
    "    else if (i == 1)\n"                                                                      \
    "        p.xy = a_position.xy - a_xline_direction.xy * u_xline_len;\n"                        \
    "    return p;\n"                                                                             \
    "}\n"

namespace ky_cocos2d
{
// 0: one-colour lines with the dash pattern.
const char* const ccPosition_uColor_vert_Stipple = "in vec4 a_position;\n" KY_DASH_VARYINGS_OUT
                                                   "void main()\n"
                                                   "{\n"
                                                   "    vec4 pos = CC_MVPMatrix * a_position;\n"
                                                   "    gl_Position = pos;\n"
                                                   "    vertPos = pos.xyz / pos.w;\n"
                                                   "    startPos = vertPos;\n"
                                                   "}\n";
// Program 0 takes its colour straight from u_color, so its vertex text passes only the dash
// positions. Worked dash: a fragment 0.004 to the right of startPos in normalised x gives dir (4,
// 0), dist 4 and bit round(4 / 2) = 2. That bit is set in 52428, so the fragment is discarded. At
// dist 0 or 2 the bit is 0 or 1, both clear, so the fragment is kept. Each bit covers 2 units,
// giving 4 units drawn and 4 skipped, repeating.
const char* const ccPosition_uColor_frag_Stipple = KY_FRAGMENT_PRECISION "uniform vec4 u_color;\n"
                                                                         "out vec4 fragColor;\n" KY_DASH_FRAGMENT
                                                                         "void main()\n"
                                                                         "{\n"
                                                                         "    dashPattern();\n"
                                                                         "    fragColor = u_color;\n"
                                                                         "}\n";

// 1: instanced lines with the dash pattern.
const char* const ccPosition_instance_uColor_Stipple_vert = KY_INSTANCE_INPUTS KY_INSTANCE_TRANSFORM
    KY_DASH_VARYINGS_OUT "void main()\n"
                         "{\n"
                         "    vec4 pos = CC_MVPMatrix * instancePosition();\n"
                         "    gl_Position = pos;\n"
                         "    vertPos = pos.xyz / pos.w;\n"
                         "    startPos = vertPos;\n"
                         "    v_fragmentColor = instanceColor();\n"
                         "}\n";
// Program 1 measures its dash distance on positions taken after CC_MVPMatrix and the perspective
// divide, so dashes keep their on-screen length whatever scale a_insmat gives the block.
const char* const ccPosition_instance_uColor_Stipple_frag = KY_DASHED_VERTEX_COLOR_FRAGMENT;

// 2: instanced geometry.
const char* const ccPosition_instance_uColor_vert = KY_INSTANCE_VERTEX;
// Program 2 writes the colour that instanceColor chose in the vertex stage, with no dash and no
// screen.
const char* const ccPosition_instance_uColor_frag = KY_VERTEX_COLOR_FRAGMENT;

// 3: one-colour fills screened by the checkerboard.
const char* const ccPosition_uColor_vert_Stipple_Fill = "in vec4 a_position;\n"
                                                        "void main()\n"
                                                        "{\n"
                                                        "    gl_Position = CC_MVPMatrix * a_position;\n"
                                                        "}\n";
// Program 3 screens before writing. At pixel centres gl_FragCoord holds halves, so pixel (0.5,
// 0.5) gives xm 0.5 and ym 0.5 and is kept. Pixel (1.5, 0.5) gives xm 1.5 with ym 0.5 and is
// discarded, and (1.5, 1.5) is kept. Half the pixels are drawn, in a fixed screen pattern that
// does not move with the geometry.
const char* const ccPosition_uColor_frag_Stipple_Fill = KY_FRAGMENT_PRECISION "uniform vec4 u_color;\n"
                                                                              "out vec4 fragColor;\n"
                                                                              "void main()\n"
                                                                              "{\n" KY_CHECKERBOARD
                                                                              "    fragColor = u_color;\n"
                                                                              "}\n";

// 4: instanced fills screened by the checkerboard.
const char* const ccPosition_instance_uColor_Stipple_vert_Fill = KY_INSTANCE_VERTEX;
// Program 4 runs the same screen, but with the colour from instanceColor instead of u_color; its
// vertex text is the one program 2 uses.
const char* const ccPosition_instance_uColor_Stipple_frag_Fill = KY_FRAGMENT_PRECISION "in vec4 v_fragmentColor;\n"
                                                                                       "out vec4 fragColor;\n"
                                                                                       "void main()\n"
                                                                                       "{\n" KY_CHECKERBOARD
                                                                                       "    fragColor = v_fragmentColor;\n"
                                                                                       "}\n";

// 5: textured geometry with the alpha of u_color.
const char* const ccPositionTexture_uColor_vert = "in vec4 a_position;\n"
                                                  "in vec2 a_texCoord;\n"
                                                  "uniform vec4 u_color;\n"
                                                  "out vec2 v_texCoord;\n"
                                                  "out vec4 v_fragmentColor;\n"
                                                  "void main()\n"
                                                  "{\n"
                                                  "    gl_Position = CC_MVPMatrix * a_position;\n"
                                                  "    v_texCoord = a_texCoord;\n"
                                                  "    v_fragmentColor = u_color;\n"
                                                  "}\n";
// Program 5 keeps the texture's red, green and blue and takes only the alpha of u_color, which the
// vertex stage copied into v_fragmentColor. Example: texel (1, 0, 0, 1) under a u_color alpha of
// 0.5 gives (1, 0, 0, 0.5). The texture's own alpha is replaced, not multiplied.
const char* const ccPositionTexture_uColor_frag = KY_FRAGMENT_PRECISION "in vec4 v_fragmentColor;\n"
                                                                        "in vec2 v_texCoord;\n"
                                                                        "out vec4 fragColor;\n"
                                                                        "void main()\n"
                                                                        "{\n" KY_TEXTURE_SAMPLE
                                                                        "    texel.w = v_fragmentColor.w;\n"
                                                                        "    fragColor = texel;\n"
                                                                        "}\n";

// 6: plain one-colour geometry (u_pointSize is left at 0 by the renderer).
const char* const ccPosition_uColor_vert = "attribute vec4 a_position;\n"
                                           "uniform vec4 u_color;\n"
                                           "uniform float u_pointSize;\n"
                                           "varying vec4 v_fragmentColor;\n"
                                           "void main()\n"
                                           "{\n"
                                           "    gl_Position = CC_MVPMatrix * a_position;\n"
                                           "    gl_PointSize = u_pointSize;\n"
                                           "    v_fragmentColor = u_color;\n"
                                           "}\n";
// Written, like its vertex text, with varying and gl_FragColor rather than in and out, so both
// stages use the same forms. The colour is u_color, passed through unchanged.
const char* const ccPosition_uColor_frag = KY_FRAGMENT_PRECISION "varying vec4 v_fragmentColor;\n"
                                                                 "void main()\n"
                                                                 "{\n"
                                                                 "    gl_FragColor = v_fragmentColor;\n"
                                                                 "}\n";

// 7: instanced textured geometry; the draw order is added before the
// transform and only the product's depth is clamped.
const char* const ccPositionTexture_uColorInstance_vert = KY_INSTANCE_INPUTS
    "in vec2 a_texCoord;\n"
    "out vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec4 p = a_insmat * vec4(a_position.x, a_position.y, a_position.z + a_draworder, a_position.w);\n"
    "    if (p.z > 10239.0)\n"
    "        p.z = 10239.0;\n"
    "    if (p.z < -10239.0)\n"
    "        p.z = -10239.0;\n"
    "    gl_Position = CC_MVPMatrix * p;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_fragmentColor = instanceColor();\n"
    "}\n";
// Program 7 outputs the sampled texel with its own alpha. In its vertex text the draw order is
// part of the vector that a_insmat multiplies. With a matrix that doubles z, a vertex at z 3 with
// draw order 7 ends at 20, and the clamp to 10239 applies to that product.
const char* const ccPositionTexture_uColorInstance_frag = KY_FRAGMENT_PRECISION "in vec4 v_fragmentColor;\n"
                                                                                "in vec2 v_texCoord;\n"
                                                                                "out vec4 fragColor;\n"
                                                                                "void main()\n"
                                                                                "{\n" KY_TEXTURE_SAMPLE
                                                                                "    fragColor = texel;\n"
                                                                                "}\n";

// 8 and 9: each segment is one instance of a template quad with round-end
// corners; the quad is widened to `linewidth` pixels in clip space. Under a
// perspective projection a segment crossing the camera plane is trimmed to
// just in front of it.
const char* const ccPosition_uColor_vert_lineweight =
    "attribute vec4 a_position;\n"
    "attribute vec2 uv;\n"
    "attribute vec3 instanceStart;\n"
    "attribute vec3 instanceEnd;\n"
    "uniform vec4 u_color;\n"
    "uniform float linewidth;\n"
    "uniform vec2 resolution;\n"
    "varying vec2 vUv;\n"
    "varying vec4 v_fragmentColor;\n"
    "void trimSegment(const in vec4 nearPoint, inout vec4 farPoint)\n"
    "{\n"
    "    float nearEstimate = -0.5 * CC_PMatrix[3][2] / CC_PMatrix[2][2];\n"
    "    float alpha = (nearEstimate - nearPoint.z) / (farPoint.z - nearPoint.z);\n"
    "    farPoint.xyz = mix(nearPoint.xyz, farPoint.xyz, alpha);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    float aspect = resolution.x / resolution.y;\n"
    "    vUv = uv;\n"
    "    vec4 start = CC_MVMatrix * vec4(instanceStart, 1.0);\n"
    "    vec4 end = CC_MVMatrix * vec4(instanceEnd, 1.0);\n"
    "    bool perspective = (CC_PMatrix[2][3] == -1.0);\n"
    "    if (perspective) {\n"
    "        if (start.z < 0.0 && end.z >= 0.0)\n"
    "            trimSegment(start, end);\n"
    "        else if (end.z < 0.0 && start.z >= 0.0)\n"
    "            trimSegment(end, start);\n"
    "    }\n"
    "    vec4 clipStart = CC_PMatrix * start;\n"
    "    vec4 clipEnd = CC_PMatrix * end;\n"
    "    vec2 ndcStart = clipStart.xy / clipStart.w;\n"
    "    vec2 ndcEnd = clipEnd.xy / clipEnd.w;\n"
    "    vec2 dir = ndcEnd - ndcStart;\n"
    "    dir.x *= aspect;\n"
    "    dir = normalize(dir);\n"
    "    vec2 offset = vec2(dir.y, -dir.x);\n"
    "    dir.x /= aspect;\n"
    "    offset.x /= aspect;\n"
    "    if (a_position.x < 0.0)\n"
    "        offset *= -1.0;\n"
    "    if (a_position.y < 0.0)\n"
    "        offset -= dir;\n"
    "    else if (a_position.y > 1.0)\n"
    "        offset += dir;\n"
    "    offset *= linewidth;\n"
    "    offset /= resolution.y;\n"
    "    vec4 clip = (a_position.y < 0.5) ? clipStart : clipEnd;\n"
    "    offset *= clip.w;\n"
    "    clip.xy += offset;\n"
    "    gl_Position = clip;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";
const char* const ccPosition_uColor_frag_lineweight = KY_FRAGMENT_PRECISION
    "varying vec2 vUv;\n"
    "varying vec4 v_fragmentColor;\n"
    "void main()\n"
    "{\n"
    "    if (abs(vUv.y) > 1.0) {\n"
    "        float a = vUv.x;\n"
    "        float b = (vUv.y > 0.0) ? vUv.y - 1.0 : vUv.y + 1.0;\n"
    "        if (a * a + b * b > 1.0)\n"
    "            discard;\n"
    "    }\n"
    "#ifdef KY_STIPPLE\n" KY_CHECKERBOARD "#endif\n"
    "    gl_FragColor = v_fragmentColor;\n"
    "}\n";

// 10: construction lines and rays, stretched by u_xline_len along their
// direction: vertex 0 forwards, vertex 1 backwards, others kept.
const char* const ccPosition_xLine_uColor_vert = KY_XLINE_VERTEX "void main()\n"
                                                                 "{\n"
                                                                 "    gl_Position = CC_MVPMatrix * xlinePosition();\n"
                                                                 "    gl_PointSize = u_pointSize;\n"
                                                                 "    v_fragmentColor = u_color;\n"
                                                                 "}\n";
// Program 10 passes u_color through from the vertex stage; its vertex text also sets gl_PointSize
// from u_pointSize.
const char* const ccPosition_xLine_uColor_frag = KY_VERTEX_COLOR_FRAGMENT;

// 11: construction lines and rays with the dash pattern.
const char* const ccPosition_xLine_Stipple_uColor_vert = KY_XLINE_VERTEX KY_DASH_VARYINGS_OUT
    "void main()\n"
    "{\n"
    "    vec4 pos = CC_MVPMatrix * xlinePosition();\n"
    "    gl_Position = pos;\n"
    "    gl_PointSize = u_pointSize;\n"
    "    vertPos = pos.xyz / pos.w;\n"
    "    startPos = vertPos;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";
// Program 11 measures dashes from startPos on the stretched positions. So the dash phase at a
// visible point depends on its screen distance from a vertex that u_xline_len may have pushed far
// outside the view.
const char* const ccPosition_xLine_Stipple_uColor_frag = KY_DASHED_VERTEX_COLOR_FRAGMENT;

// Construction-line instances reuse program 6's texts as they are: there is no stretch by
// u_xline_len, and the colour is u_color.
const char* const ccPosition_xLine_uColor_vertInstance = ccPosition_uColor_vert;
// Pairs with the vertex text above through the varying v_fragmentColor.
const char* const ccPosition_xLine_uColor_fragInstance = ccPosition_uColor_frag;
} // namespace ky_cocos2d
