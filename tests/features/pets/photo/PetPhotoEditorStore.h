#pragma once

#include "features/pets/photo/PetPhotoEngine.h"
#include "features/pets/photo/PetPhotoStore.h"

#include <QtCore/QTemporaryDir>

/** A photo store over an engine that was never configured, with a cache folder of its own. */
class PetPhotoEditorStore
{
public:
    class Engine : public PetPhotoEngine
    {
    public:
        bool isConfigured() const override { return false; }
        std::optional<int> serverProtocolVersion() const override { return std::nullopt; }
        QSet<QString> serverFeatures() const override { return {}; }
        std::shared_ptr<const PetPhotoService> photoClient() const override { return nullptr; }
    };

    Engine engine;
    QTemporaryDir cache;
    PetPhotoStore photos{engine, cache.path()};
};
