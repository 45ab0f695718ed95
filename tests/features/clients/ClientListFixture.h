#pragma once

#include "domain/pets/PetSpecies.h"
#include "domain/tags/TagColor.h"
#include "domain/tags/TagKind.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "repositories/RepositoryStore.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

/**
 * A saved store that the client list reads, filled through the repository as the screens fill
 * it, with the main window's list state (kept nowhere) and navigation on the clients section.
 */
class ClientListFixture : public testing::Test
{
protected:
    ClientListFixture();

    /** A client with phone numbers and e-mail addresses, in that order. */
    QUuid addListClient(const QString &name, const QString &city = {}, const QStringList &phones = {},
                        const QStringList &emails = {});
    QUuid addListPet(const QUuid &owner, const QString &name,
                     PetSpecies species = PetSpeciesValue::Dog, const QString &breed = {});
    /** A completed visit on that day. */
    void addListVisit(const QUuid &pet, int year, int month, int day);
    /** A new flag or group on the client; an important flag when asked. */
    QUuid addListTag(const QUuid &client, TagKind kind, const QString &name, bool important = false);
    void colorClient(const QUuid &client, TagColorValue color);

    RepositoryStore store;
    ListStateStore listState{QStringLiteral("test.client-list"), nullptr};
    MainNavigation navigation{SidebarSection::Clients};
};
