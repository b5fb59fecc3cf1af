/*
 * Hands out numeric handles for texture names and records which GL texture each handle stands for,
 * next to thin wrappers that create, delete and bind GL textures. A new handle starts with texture
 * 0 until registTexture fills it in, and 0 from any lookup means no handle or no texture.
 */
#include "KyDrawTextureManager.h"

#include <glad/gl.h>

#include "render/KyTextureHandles.h"

uint32_t KyDrawTextureManager::getTextureHandle(const char* name, bool allocate)
{
    if (!name)
        return 0;
    const auto found = m_handleOfName.find(name);
    if (found != m_handleOfName.end())
        return found->second;
    // An unknown name gets a handle only when allocate is set; otherwise 0 is returned.
    return allocate ? allocTextureHandle(name) : 0;
}

uint32_t KyDrawTextureManager::allocTextureHandle(const char* name)
{
    if (!name)
        return 0;
    const auto found = m_handleOfName.find(name);
    if (found != m_handleOfName.end())
        return found->second;
    // The search for a free handle starts from the last handle given out; 0 means none was found,
    // and then nothing is recorded.
    const uint32_t handle = nextFreeTextureHandle(m_lastHandle, kMaxTextureHandle, m_textureOfHandle);
    if (handle == 0)
        return 0;
    m_lastHandle = handle;
    m_handleOfName.emplace(name, handle);
    m_textureOfHandle.emplace(handle, 0u);
    return handle;
}

void KyDrawTextureManager::registTexture(uint32_t handle, uint32_t texture)
{
    // Handles that were never allocated are ignored.
    const auto found = m_textureOfHandle.find(handle);
    if (found != m_textureOfHandle.end())
        found->second = texture;
}

uint32_t KyDrawTextureManager::getTextureId(uint32_t handle) const
{
    const auto found = m_textureOfHandle.find(handle);
    return found != m_textureOfHandle.end() ? found->second : 0;
}

uint32_t KyDrawTextureManager::createTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

void KyDrawTextureManager::deleteTexture(uint32_t texture)
{
    if (texture == 0)
        return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

void KyDrawTextureManager::bindTexture(uint32_t target, uint32_t texture)
{
    glBindTexture(target, texture);
}

void KyDrawTextureManager::clear()
{
    // Only the mappings are forgotten; the GL textures they named are not deleted.
    m_handleOfName.clear();
    m_textureOfHandle.clear();
    m_lastHandle = 0;
}
