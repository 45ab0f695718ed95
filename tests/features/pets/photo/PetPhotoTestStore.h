#pragma once

#include "engine/client/PetPhotoClientError.h"
#include "engine/client/PetPhotoFetch.h"

#include <QtCore/QList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <memory>

class PetPhotoStore;

/**
 * A photo store over the faked engine and server, brought into the states the photo screens
 * show. The server has a session with photo support unless blocked; its answers wait until a
 * test gives them, so loads and removals can be caught while they run.
 */
class PetPhotoTestStore
{
public:
    PetPhotoTestStore();
    ~PetPhotoTestStore();

    PetPhotoStore &photos() const;

    /** A photo: this device's copy while the server is still asked, or the one it confirmed. */
    void showPhoto(const QUuid &pet, bool fromCacheOnly);
    void showNone(const QUuid &pet);
    /** The server is asked and nothing is shown yet. */
    void showLoading(const QUuid &pet);
    /** No server session: photos cannot be changed. */
    void block();
    /** A removal of the pet runs until the server answers. */
    void startRemoval(const QUuid &pet);
    /** The server answers the running removal with this error. */
    void failRemoval(const PetPhotoClientError &error);
    /** Pets whose photo the server was asked for, oldest first. */
    QList<QUuid> fetched() const;

    /** "Foto kann ohne Serververbindung nicht geändert werden." */
    static QString blockedReason();

private:
    /** Every waiting fetch, whichever pet it is for. */
    void answerFetches(const PetPhotoFetch &answer);

    struct Fakes;
    QTemporaryDir m_cache;
    std::unique_ptr<Fakes> m_fakes;
};
