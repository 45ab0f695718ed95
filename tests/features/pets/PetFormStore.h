#pragma once

#include "repositories/RepositoryStore.h"

#include <QtCore/QUuid>

class ClientMO;
class PetMO;

/**
 * Two clients, Anna with her dog Bello and Bert without pets, saved in a store the pet form
 * reads through the real repository; and the changes other screens make meanwhile.
 */
class PetFormStore
{
public:
    PetFormStore();

    QUuid annaID() const;
    QUuid bertID() const;
    QUuid belloID() const;

    /** As the trash page would: the card and what hangs below it are hidden. */
    void trash(TrashRootType root, const QUuid &id);
    /** The row is gone, as after a final deletion on another device. */
    void removeBert();
    void removeBello();
    /** Another device renamed Bello. */
    void renameBelloUnderneath(const QString &name);
    /** The pet as stored now; none when hidden or gone. */
    std::optional<PetRecord> storedPet(const QUuid &id) const;

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    ClientMO *anna;
    ClientMO *bert;
    PetMO *bello;
};
