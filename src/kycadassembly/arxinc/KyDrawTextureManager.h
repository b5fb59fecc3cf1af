#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "KyExport.h"

// A view's images keyed to texture handles. Entities ask for the handle of an
// image's name (its file path, compared byte for byte); the handle travels
// with the image's vertices in 24 bits and becomes a GL texture name only
// when the image draws. The host makes and fills the texture and registers it
// under the handle; until then the image draws nothing. Handles run from 1 to
// kMaxTextureHandle; no two names hold the same handle.
// thread: the maps on any one thread at a time (no lock); createTexture,
// deleteTexture and bindTexture on the OpenGL thread with the view's context
// current.
class KYCAD_API KyDrawTextureManager
{
public:
    // The largest handle: handles fit the 24 bits a textured vertex pool keeps.
    static constexpr uint32_t kMaxTextureHandle = 0xFFFFFE;

    KyDrawTextureManager() = default;
    KyDrawTextureManager(const KyDrawTextureManager&) = delete;
    KyDrawTextureManager& operator=(const KyDrawTextureManager&) = delete;
    // Forgets every handle; the GL textures are not deleted.
    ~KyDrawTextureManager() = default;

    // The handle of `name`; when it has none, a new one if `allocate` is true,
    // else 0. A null name gives 0.
    uint32_t getTextureHandle(const char* name, bool allocate);
    // The handle of `name`, given a new one when it has none: the first handle
    // after the last one given that no name holds, going round from
    // kMaxTextureHandle to 1. Gives 0 and creates nothing when every handle is
    // held, or for a null name.
    uint32_t allocTextureHandle(const char* name);
    // Records the GL texture name of `handle`; a handle nobody holds is ignored.
    void registTexture(uint32_t handle, uint32_t texture);
    // The GL texture name registered under `handle`; 0 when the handle is not
    // held or nothing was registered.
    uint32_t getTextureId(uint32_t handle) const;

    // Generates one GL texture name.
    uint32_t createTexture();
    // Deletes the GL texture; 0 makes no GL call.
    void deleteTexture(uint32_t texture);
    // Binds `texture` to `target` (GL_TEXTURE_2D and the like).
    void bindTexture(uint32_t target, uint32_t texture);

    // Forgets every handle, so handles start again at 1; the GL textures are
    // not deleted.
    void clear();

private:
    uint32_t m_lastHandle = 0;
    std::map<std::string, uint32_t> m_handleOfName;
    std::map<uint32_t, uint32_t> m_textureOfHandle;
};
