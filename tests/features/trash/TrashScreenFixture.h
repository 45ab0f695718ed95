#pragma once

#include "domain/trash/TrashGate.h"
#include "features/trash/TrashSyncState.h"
#include "repositories/RepositoryStore.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

class QWidget;

/**
 * Pictures of the widget in the light and the dark palette, saved under the folder that
 * TANDOR_VIEW_SHOTS names, to look at by eye; the light palette stays in force afterwards.
 */
void trashShoot(QWidget &widget, const QString &name);

class CRMRepository;

/** The German text of the error the trash list's read throws now, if it throws. */
std::optional<QString> trashReadError(const CRMRepository &repository);
/** The German text of what `read` throws, empty when it succeeds. */
QString thrownMessage(const std::function<void()> &read);

/** Sync state a test switches while a screen is open. */
class TrashTestSync : public TrashSyncState
{
public:
    std::optional<QSet<QString>> features;
    std::optional<QSet<QString>> capabilities;
    bool server = true;

    std::optional<QSet<QString>> serverFeatures() const override { return features; }
    std::optional<QSet<QString>> coverage() const override { return capabilities; }
    bool hasServer() const override { return server; }
};

/**
 * A saved store with one card of each kind: the client "Anna Muster", her dog "Bello" and his
 * visit of 01.03.2026. Deletes and restores go through the repository as the screens do.
 */
class TrashScreenFixture : public testing::Test
{
public:
    /** What the gate says while a synced store's server does not offer the trash. */
    static QString serverTrashRefusal();

protected:
    explicit TrashScreenFixture(StoreEnvironment environment = StoreEnvironment::Development);

    /** Moves the card to the trash as a confirmed delete does, with an open gate. */
    void moveToTrash(TrashRootType root, const QUuid &id);
    /** A commit that has nothing to do with Anna's cards: the client "Bernd Elsewhere". */
    void commitElsewhere();
    /** Trash entries saved so far, in any state. */
    qint64 savedEntries() const;

    RepositoryStore store;
    TrashTestSync sync;
    QUuid client;
    QUuid pet;
    QUuid visit;
};
