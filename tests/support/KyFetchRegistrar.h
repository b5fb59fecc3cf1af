/*
 * Registers a pair of a path and a local file in the engine's fetched-file registry, on the
 * manager's shared instance.
 */
#pragma once

#include "KyFetchFileManager.h"
#include "KyStringA.h"

// Registers local files in the engine's fetched-file registry.
class KyFetchRegistrar : public KyFetchFileManager
{
public:
    static void add(const KyStringA& path, const KyStringA& localFile)
    {
        // The member pointer is formed through this derived class and then applied to the shared
        // manager object.
        void (KyFetchFileManager::*addPath)(const KyStringA&, const KyStringA&) = &KyFetchRegistrar::addFilePath;
        (KyFetchFileManager::getInstance()->*addPath)(path, localFile);
    }
};
