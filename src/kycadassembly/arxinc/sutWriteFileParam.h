#pragma once

#include <cstdint>
#include <set>
#include <string>

// What a host may pass when it saves a drawing; a null pointer asks for none
// of it.
struct sutWriteFileParam
{
    // The compression the kyweb writer uses in place of its own argument.
    int32_t compressionMode = 0;
    // Stored in the saved file's head, and written into the preloading file
    // as the source file's digest.
    std::string text;
    // Carried for the host; the engine's writers do not read it.
    int32_t hostValue = 0;
    // Extra external-reference names for the preloading file, ahead of the
    // drawing's own. lifetime: the caller's; may be null.
    const std::set<std::string>* externalReferences = nullptr;
};
