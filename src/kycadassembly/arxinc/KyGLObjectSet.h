#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"

class KyOpenGLRenderingManage;
namespace ky_cocos2d
{
class Mat4;
}

// One vertex array over a vertex buffer of three floats a vertex and a 16-bit
// index buffer: what the overlays and the background drawers upload and
// draw. All names 0 when empty. thread: the GL calls on the OpenGL thread
// with the owning context current.
struct KYCAD_API KyGLObjectSet
{
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t vertexArray = 0;
    uint16_t indexCount = 0;

    // Makes the three objects and fills them; the set must be empty.
    void build(const std::vector<float>& vertices, const std::vector<uint16_t>& indices);
    // The same with the indices 0, 1, 2, ... one a vertex.
    void buildInOrder(const std::vector<float>& vertices);
    // Deletes the objects (names 0 are skipped) and empties the set.
    void release();
    // Draws the indices as `mode` with the program in use; nothing when empty.
    void draw(uint32_t mode) const;
    bool empty() const { return vertexArray == 0; }
};

// GL names handed over from a thread without the context, to be deleted by
// the next call that has it.
struct KYCAD_API KyGLObjectTrash
{
    std::vector<uint32_t> buffers;
    std::vector<uint32_t> vertexArrays;

    // Moves the names of `set` here and empties the set (no GL call).
    void take(KyGLObjectSet& set);
    // Deletes every name held, with the context current.
    void release();
};

namespace KyGLObjects
{
// The plain one-colour program in use with `manager`'s matrices (with
// `modelView`, when not null, in place of the manager's model-view top) and
// the colour `rgba`: false when the view has no such program.
KYCAD_API bool usePlainProgram(KyOpenGLRenderingManage* manager, const float rgba[4],
                               const ky_cocos2d::Mat4* modelView = nullptr);
} // namespace KyGLObjects
