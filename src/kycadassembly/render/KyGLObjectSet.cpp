/*
 * Uploads vertex and index data into GL buffers tied to a vertex array and draws them as indexed
 * unsigned-short elements. The GL names are freed either at once by release, or later through
 * KyGLObjectTrash, which gathers the names of several sets and deletes them together. draw returns
 * early while the vertex array name or the index count is zero. usePlainProgram selects the
 * cache's single-colour program and uploads the built-in matrices and the colour.
 */
#include "KyGLObjectSet.h"

#include <glad/gl.h>

#include "KyCocosMat4.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"

namespace
{
// The plain one-colour program and its colour uniform.
constexpr int kPlainProgram = 6;
constexpr int kColourSlot = 0;
} // namespace

void KyGLObjectSet::build(const std::vector<float>& vertices, const std::vector<uint16_t>& indices)
{
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &indexBuffer);
    // The element buffer is bound while the vertex array is bound, so the vertex array records it.
    GL::kyBindVAO(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Attribute 0 is the location that link binds to a_position: three floats per vertex, with a
    // 12-byte stride.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * GLsizei(sizeof(float)), nullptr);
    glEnableVertexAttribArray(0);
    GL::kyBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexCount = uint16_t(indices.size());
}

void KyGLObjectSet::buildInOrder(const std::vector<float>& vertices)
{
    // Builds one index per three floats, so 9 floats give indices 0, 1 and 2. Any leftover one or
    // two floats are dropped.
    std::vector<uint16_t> indices(vertices.size() / 3);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    build(vertices, indices);
}

void KyGLObjectSet::release()
{
    GL::deleteVertexArray(vertexArray);
    GL::deleteBuffer(indexBuffer);
    GL::deleteBuffer(vertexBuffer);
    indexCount = 0;
}

void KyGLObjectSet::draw(uint32_t mode) const
{
    if (!vertexArray || !indexCount)
        return;
    GL::kyBindVAO(vertexArray);
    glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, nullptr);
    GL::kyBindVAO(0);
}

void KyGLObjectTrash::take(KyGLObjectSet& set)
{
    // Collects only non-zero names, then resets set so it no longer refers to them. Deletion waits
    // for release.
    for (uint32_t name : {set.vertexBuffer, set.indexBuffer})
        if (name)
            buffers.push_back(name);
    if (set.vertexArray)
        vertexArrays.push_back(set.vertexArray);
    set = KyGLObjectSet();
}

void KyGLObjectTrash::release()
{
    for (uint32_t& name : vertexArrays)
        GL::deleteVertexArray(name);
    for (uint32_t& name : buffers)
        GL::deleteBuffer(name);
    vertexArrays.clear();
    buffers.clear();
}

namespace KyGLObjects
{
// Returns false when no cache is current or program 6 is missing.
bool usePlainProgram(KyOpenGLRenderingManage* manager, const float rgba[4], const ky_cocos2d::Mat4* modelView)
{
    KyGLProgramCache* cache = KyGLProgramCache::getInstance();
    KyGLProgram* program = cache ? cache->getGLProgram(kPlainProgram) : nullptr;
    if (!program)
        return false;
    program->use();
    if (modelView)
        program->ky_setUniformsForBuiltins(manager, *modelView);
    else
        program->ky_setUniformsForBuiltins(manager);
    program->ky_setUniformLocationWith4fv(kColourSlot, rgba, 1);
    return true;
}
} // namespace KyGLObjects
