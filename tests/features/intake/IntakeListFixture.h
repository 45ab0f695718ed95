#pragma once

#include "features/intake/IntakeListModel.h"
#include "features/shared/navigation/MainNavigation.h"
#include "repositories/RepositoryStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

/** One booking as the server sent it; what a test does not set is a plain captured booking. */
struct ListBooking
{
    qint64 number = 4711;
    QString state = QStringLiteral("captured");
    /** Seconds after the fixed test instant; none for a booking without start. */
    std::optional<int> startAfter = 0;
    bool sourceChanged = false;
    QString sourcePresence = QStringLiteral("present");
    std::optional<QString> customerName = std::nullopt;
    std::optional<QString> animalName = std::nullopt;
    std::optional<QString> animalType = std::nullopt;
    std::optional<QUuid> clientID = std::nullopt;
    std::optional<QUuid> petID = std::nullopt;
    std::optional<QUuid> visitID = std::nullopt;
};

/**
 * A saved store with booking intakes written as the sync engine writes them, and the main
 * window's navigation on the booking intake section. The list's clock stands a day after the
 * fixed test instant.
 */
class IntakeListFixture : public testing::Test
{
protected:
    IntakeListFixture();
    ~IntakeListFixture() override;

    /** Saved at once; the booking's id. */
    QUuid addBooking(const ListBooking &booking = {}) { return writeBooking(store.context(), booking); }
    static QUuid writeBooking(StoreContext &context, const ListBooking &booking);
    /** A saved client with one saved dog; the pet's id, the client's in `client`. */
    QUuid addClientAndPet(const QString &client, const QString &pet, QUuid *clientID = nullptr);

    /** The list over the fixture's navigation, made and shown on first use. */
    IntakeListModel &list();
    /** The booking numbers of the shown rows, in order. */
    QList<qint64> rowNumbers();

    static QDateTime listNow() { return testInstant(86'400); }

    RepositoryStore store;
    MainNavigation navigation{SidebarSection::BookingIntake};
    QList<DetailRoute> windows;

private:
    std::unique_ptr<IntakeListModel> m_list;
};
