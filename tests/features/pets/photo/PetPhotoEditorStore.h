#pragma once

#include "features/pets/photo/PetPhotoFakes.h"
#include "features/pets/photo/PetPhotoStore.h"

#include <QtCore/QTemporaryDir>

/** A photo store whose server requests wait for the test's answer, with a cache folder of its own. */
struct PetPhotoEditorStore
{
    FakePetPhotoEngine engine;
    QTemporaryDir cache;
    PetPhotoStore photos{engine, cache.path()};
};
