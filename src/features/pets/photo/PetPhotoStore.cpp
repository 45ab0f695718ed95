#include "features/pets/photo/PetPhotoStore.h"

#include "features/pets/photo/PetPhotoEngine.h"

PetPhotoStore::PetPhotoStore(PetPhotoEngine &engine, QString cacheDirectory, QObject *parent)
    : QObject(parent), m_engine(engine), m_cacheDirectory(std::move(cacheDirectory))
{
}

PetPhotoStore::~PetPhotoStore() = default;
