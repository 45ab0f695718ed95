/*
 * Plays one booking intake through a full round trip between a paired device and the server's
 * dataset. The test writes the booking into the dataset, a quick sync brings it to the device, a
 * click on the card stores a decision, and the next sync carries that decision back up. The test
 * then plays the server, writes the same booking back as linked and syncs once more. The order
 * matters, because each check reads what the preceding sync or event loop turn left behind.
 */
#include "SyncScreensFixture.h"

#include "app/MainSplitModel.h"
#include "app/SidebarView.h"
#include "features/intake/IntakeAssignSection.h"
#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeDetailView.h"
#include "features/intake/IntakeListModel.h"
#include "features/intake/IntakeListView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "sync/payloads/BookingIntakePayloadV5.h"

#include "features/ViewShots.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a booking that still needs a person to match it: the state is open and the given client
// is its one candidate. The test changes this same payload later to play the server's answer.
BookingIntakePayloadV5 intakeEndToEndBooking(const QUuid &id, const QUuid &client)
{
    // A single moment, one day in the past, serves as start, creation and update time; the end
    // lies 3600 seconds, one hour, after it.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    BookingIntakePayloadV5 booking;
    booking.id = id;
    booking.connectorID = QUuid::createUuid();
    booking.sourceBookingID = 4711;
    booking.state = u"needs_match"_s;
    booking.reasonCode = u"name_only"_s;
    booking.privacy = u"salon"_s;
    booking.sourcePresence = u"present"_s;
    booking.snapshot = JSONValue::fromObject({{u"customerName"_s, JSONValue::fromString(u"Anna Berger"_s)},
                                              {u"animalName"_s, JSONValue::fromString(u"Bello"_s)},
                                              {u"animalType"_s, JSONValue::fromString(u"Hund"_s)}});
    booking.startAt = start;
    booking.endAt = start.addSecs(3600);
    IntakeCandidates candidates;
    candidates.client = QList<QUuid>{client};
    booking.candidates = candidates;
    booking.createdAt = start;
    booking.updatedAt = start;
    return booking;
}

// Searches all descendants and returns the first visible button with exactly this text, or null.
// Hidden buttons are skipped, so the window has to be on screen for a match.
QPushButton *intakeEndToEndButton(const QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

} // namespace

TEST_F(SyncScreensTest, ABookingFromTheServerIsAssignedOnTheCardAndComesBackLinked)
{
    // Bookings travel only with a server that offers them.
    salon->setFeatures({u"bookings"_s});
    SyncScreensDevice reception(StoreSelection::SyncTestA, u"Empfang"_s);
    pair(reception, u"Empfang"_s, u"1A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);
    const QUuid anna = reception.createClient(u"Anna Berger"_s, u"Graz"_s);
    // Syncs Anna before the booking is written, so the candidate names a client that has already
    // been through a sync.
    reception.quickSync();

    // The server takes a booking over from the online calendar and finds Anna as a candidate.
    const QUuid bookingID = QUuid::createUuid();
    BookingIntakePayloadV5 booking = intakeEndToEndBooking(bookingID, anna);
    // Goes straight into the server's dataset; the device learns of it only through the next sync.
    dataset.write(u"bookingIntake"_s, bookingID, booking.toJson().toValue());
    reception.quickSync();

    MainSplitModel &main = reception.view->model();
    main.navigation().selectSection(SidebarSection::BookingIntake, false);
    QApplication::processEvents();
    EXPECT_EQ(main.sidebar().intakeBadge(), 1);
    auto *list = qobject_cast<IntakeListView *>(reception.view->mainColumn());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rows().size(), 1);

    list->model().select(DetailRoute::intake(bookingID));
    QApplication::processEvents();
    auto *card = reception.view->findChild<IntakeDetailView *>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->model().item());
    ViewShots::shoot(*reception.view, u"intake-end-to-end-assign"_s, false);

    QPushButton *useAnna = intakeEndToEndButton(*card, u"Vorhandenen Kunden verwenden"_s);
    ASSERT_NE(useAnna, nullptr);
    useAnna->click();
    QApplication::processEvents();
    ASSERT_TRUE(card->model().item());
    // The decision exists only on the device until the next sync, so the card has to wait and the
    // button must not accept a second click.
    EXPECT_TRUE(card->model().item()->waitingForTransfer());
    EXPECT_FALSE(useAnna->isEnabled());

    reception.quickSync();
    const auto pushed = dataset.record(u"bookingIntake"_s, bookingID);
    ASSERT_TRUE(pushed);
    const JSONValue::Object &entity = *pushed->entity.asObject();
    ASSERT_TRUE(entity.contains(u"decision"_s));
    const QString *pushedClient = entity.at(u"decision"_s).asObject()->at(u"clientID"_s).asString();
    ASSERT_NE(pushedClient, nullptr);
    // The pushed id has no braces and is in upper case, whereas QUuid prints lower case, hence the
    // conversion before comparing.
    EXPECT_EQ(*pushedClient, anna.toString(QUuid::WithoutBraces).toUpper());

    // The server carries the decision out and sends the booking back linked.
    booking.state = u"linked"_s;
    booking.reasonCode = u"decided_existing_client"_s;
    booking.clientID = anna;
    // Echoes the decision exactly as the device pushed it, so the linked booking answers that
    // decision and not one made up here.
    booking.decision = BookingIntakePayloadV5::fromJson(JsonObjectReader(pushed->entity)).decision;
    booking.decisionResult = u"applied"_s;
    dataset.write(u"bookingIntake"_s, bookingID, booking.toJson().toValue());
    reception.quickSync();
    QApplication::processEvents();
    ASSERT_TRUE(card->model().item());
    EXPECT_FALSE(card->model().item()->waitingForTransfer());
    EXPECT_EQ(card->model().nextStep()->kind, IntakeNextStep::Kind::Done);
    // A linked booking needs no more work, so the badge falls from 1 to 0.
    EXPECT_EQ(main.sidebar().intakeBadge(), 0);
    // The rebuilt card lays itself out on the next turn.
    QApplication::processEvents();
    ViewShots::shoot(*reception.view, u"intake-end-to-end-linked"_s, false);
}
