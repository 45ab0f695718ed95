/*
 * Drives the sections that show a pet's facts, visit history and booking hints with clicks and key
 * events, and checks the German texts that come out. A test fills the fact store, builds the view
 * with show() and reads it back by section index: 0 holds the current values, 1 the behaviour
 * history, 2 the visit notes, 3 the booking hints. Clicks on a fact write to the same repository
 * the checks read, while requests for a sheet end up as ids in a list. Changes made by others are
 * played in with commitElsewhere().
 */
#include "PetFactStore.h"
#include "features/ViewShots.h"

#include "features/pets/PetFactsSections.h"
#include "features/pets/PetHistoryRow.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/CardViewHost.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {


class PetFactsSectionsTest : public testing::Test
{
protected:
    /** Built and shown once the store holds what the test needs. */
    PetFactsSections &show(QList<VisitRecord> visits = {})
    {
        // Assigning replaces the view of an earlier call, which gives the screenshot test a fresh
        // one per palette. The visits come in by value, so a list passed by name stays usable for
        // the caller.
        sections = std::make_unique<PetFactsSections>(
            facts.repository, facts.bello, std::move(visits),
            [this](const PetFactSheet &sheet) { opened.append(sheet.id()); });
        sections->resize(640, 900);
        sections->show();
        return *sections;
    }

    // Declared before the view and so destroyed after it, because the view is built on this
    // store's repository.
    PetFactStore facts;
    // Ids of the sheets the view asked for, in the order of the requests.
    QStringList opened;
    std::unique_ptr<PetFactsSections> sections;
};

TEST_F(PetFactsSectionsTest, ShowsTheValuesLiterallyAndActsOnProposals)
{
    // No kind is given, and the value comes out as a weight in kg. The markup in the label has to
    // reach the screen as typed.
    facts.add({.value = u"12,5"_s, .day = u"2025-03-01"_s, .sourceLabel = u"<b>Waage</b> & Co"_s});
    // Dated a month before the confirmed weight. Accepting it must still bring 14 kg into the
    // current values.
    const QUuid proposal = facts.add({.value = u"14"_s, .day = u"2025-02-01"_s,
                                      .status = PetFactStatusValue::Proposed,
                                      .source = PetFactSourceValue::Booking});
    // Has no day, so the copied note has to say "(ohne Datum)" where a date would stand.
    const QUuid hint = facts.add({.kind = PetFactKindValue::BookingNote, .value = u"<i>Allergie</i>"_s,
                                  .source = PetFactSourceValue::Booking});
    PetFactsSections &view = show();

    const QStringList facts1 = view.shownTexts(0);
    EXPECT_TRUE(facts1.contains(u"12,5 kg"_s));
    EXPECT_TRUE(facts1.contains(u"manuell, Stand 01.03.2025 · <b>Waage</b> & Co"_s));
    // The format is checked on the labels themselves, since text() returns the same string whether
    // or not Qt renders the tags.
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(view.shownTexts(3).contains(u"<i>Allergie</i>"_s));
    EXPECT_TRUE(view.historyButton()->isEnabled());

    ASSERT_NE(view.factButton("accept", proposal), nullptr);
    QTest::mouseClick(view.factButton("accept", proposal), Qt::LeftButton);
    EXPECT_TRUE(view.shownTexts(0).contains(u"14 kg"_s));
    // An accepted fact is no longer a proposal, so its button has to be gone.
    EXPECT_EQ(view.factButton("accept", proposal), nullptr);

    QTest::mouseClick(view.factButton("copy", hint), Qt::LeftButton);
    EXPECT_EQ(facts.repository.petDetail(facts.bello)->pet.note, u"<i>Allergie</i> (laut Buchung (ohne Datum))"_s);
    EXPECT_FALSE(view.messageLine()->isVisible());
}

TEST_F(PetFactsSectionsTest, TheMenuAndHistoryAskTheCardToOpenASheet)
{
    PetFactsSections &view = show();
    // With an empty store each value keeps its heading and gets a placeholder, which makes three
    // pairs of heading and text.
    EXPECT_EQ(view.shownTexts(0), (QStringList{u"Gewicht"_s, u"Unbekannt"_s, u"Alter"_s, u"Unbekannt"_s,
                                               u"Tollwutimpfung (Angabe Kunde)"_s, u"Nicht angegeben"_s}));
    EXPECT_EQ(view.shownTexts(1), QStringList{u"Keine Einträge."_s});
    EXPECT_EQ(view.shownTexts(2), QStringList{u"Keine Besuchsnotizen."_s});
    EXPECT_EQ(view.shownTexts(3), QStringList{u"Keine Hinweise aus Buchungen."_s});
    EXPECT_FALSE(view.historyButton()->isEnabled());

    // The Menu key anywhere in the sections opens "Wert erfassen".
    QMenu *menu = view.recordButton()->popupMenu();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10), QPoint(10, 10));
    // sendEvent() delivers at once, so the menu can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(view.sections().at(2), &menuKey);
    EXPECT_TRUE(menu->isVisible());
    QStringList items;
    for (QAction *action : menu->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{u"Gewicht"_s, u"Alter"_s, u"Tollwutimpfung"_s, u"Verhalten beim Termin"_s,
                                  u"Notiz"_s}));
    // Index 1 is "Alter", expected in the list of requests as record-age. trigger() runs the
    // action without closing the menu, hence the close() after it.
    menu->actions().at(1)->trigger();
    menu->close();

    facts.add({.kind = PetFactKindValue::Age, .value = u"4"_s});
    facts.commitElsewhere();
    ASSERT_TRUE(view.historyButton()->isEnabled());
    QTest::mouseClick(view.historyButton(), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{u"record-age"_s, u"history"_s}));
}

TEST_F(PetFactsSectionsTest, AHiddenSectionCatchesUpWhenShownAndAFailedReadShowsAsAnError)
{
    PetFactsSections &view = show();
    view.hide();
    facts.add({.value = u"12"_s});
    // The weight before it is readable; this one damaged row is enough to make the read fail.
    facts.add({.kind = PetFactKindValue::Age, .value = u"4"_s, .damaged = true});
    facts.commitElsewhere();
    // No error yet: a hidden view puts off reading until it is shown.
    EXPECT_TRUE(view.loadErrorLines().isEmpty());

    view.show();
    const QList<InlineNotice *> errors = view.loadErrorLines();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors.first()->text(), view.model().loadError());
    // A failed read must not look like an empty one, so the placeholders for missing values have
    // to stay away.
    EXPECT_FALSE(view.shownTexts(0).contains(u"Unbekannt"_s));
    EXPECT_FALSE(view.shownTexts(1).contains(u"Keine Einträge."_s));
    EXPECT_FALSE(view.historyButton()->isEnabled());
}

TEST_F(PetFactsSectionsTest, HistoryRowsLinkTheirVisitAndExpand)
{
    QList<VisitRecord> visits;
    // The day is pasted behind "2025-03-0", so this works for single digits alone. The list runs
    // from oldest to newest.
    for (int day = 1; day <= 6; ++day)
        visits.append(PetFactStore::visit(u"2025-03-0"_s + QString::number(day), u"Verhalten "_s + QString::number(day)));
    // Carries a note but no behaviour, so it counts in section 2 and not in section 1.
    visits.append(PetFactStore::visit(std::nullopt, std::nullopt, u"ohne Datum"_s));
    facts.add({.kind = PetFactKindValue::Behavior, .value = u"erfasst"_s});
    PetFactsSections &view = show(visits);

    QList<PetHistoryRow *> rows = view.historyRows(1);
    // Six visits with behaviour and one recorded fact make seven entries; five show until the list
    // is expanded.
    ASSERT_EQ(rows.size(), 5);
    // A save elsewhere reads the facts again but builds nothing anew.
    facts.commitElsewhere();
    // Compares widget pointers, not texts, so rows rebuilt with the same content would fail here.
    EXPECT_EQ(view.historyRows(1), rows);
    EXPECT_EQ(rows.first()->textLabel()->text(), u"Verhalten 6"_s);
    EXPECT_EQ(rows.first()->captionLabel()->text(), u"06.03.2025 · im Besuch erfasst"_s);
    ASSERT_NE(rows.first()->visitLink(), nullptr);
    // visits[5] is 6 March, the newest visit, which the view puts first.
    EXPECT_EQ(rows.first()->visitLink()->route(), DetailRoute::visit(visits[5].id));
    EXPECT_EQ(rows.first()->visitLink()->accessibleName(), u"Besuch vom 06.03.2025 öffnen"_s);
    ASSERT_NE(view.toggleButton(1), nullptr);
    EXPECT_EQ(view.toggleButton(1)->text(), u"Alle 7 Einträge anzeigen"_s);
    QTest::mouseClick(view.toggleButton(1), Qt::LeftButton);
    rows = view.historyRows(1);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.last()->textLabel()->text(), u"erfasst"_s);
    // The recorded fact has no visit behind it, so there is nothing to link to.
    EXPECT_EQ(rows.last()->visitLink(), nullptr);
    EXPECT_EQ(view.toggleButton(1)->text(), u"Weniger anzeigen"_s);

    const QList<PetHistoryRow *> notes = view.historyRows(2);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->visitLink()->accessibleName(), u"Besuch ohne Datum öffnen"_s);
    EXPECT_EQ(view.toggleButton(2), nullptr);
}

TEST_F(PetFactsSectionsTest, Screenshots)
{
    facts.add({.value = u"12,5"_s, .day = u"2025-03-01"_s, .sourceLabel = u"Waage im Salon"_s});
    facts.add({.value = u"ca. 14"_s, .day = u"2025-04-02"_s, .status = PetFactStatusValue::Proposed,
               .source = PetFactSourceValue::Booking});
    facts.add({.kind = PetFactKindValue::Age, .value = u"4 Jahre"_s, .day = u"2025-01-10"_s});
    facts.add({.kind = PetFactKindValue::Rabies, .value = u"yes"_s, .day = u"2024-11-05"_s,
               .source = PetFactSourceValue::Import, .sourceLabel = u"Katzentabelle"_s});
    facts.add({.kind = PetFactKindValue::BookingNote, .value = u"Bitte nur kurz föhnen, <b>Ohren</b> & Pfoten empfindlich."_s,
               .day = u"2025-04-02"_s, .source = PetFactSourceValue::Booking});
    const QList<VisitRecord> visits{
        PetFactStore::visit(u"2025-04-02"_s, u"unruhig beim Krallenschneiden"_s, u"Maulkorb bereitlegen"_s),
        PetFactStore::visit(u"2025-03-01"_s, u"ruhig"_s)};

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        PetFactsSections &view = show(visits);
        // The sections lay out their new rows once the event loop runs, as on the card.
        QApplication::processEvents();
        // The height is worked out for the very width that is set, so wrapped lines fit the
        // picture.
        view.resize(560, view.heightForWidth(560));
        const QLabel *bookingNote = cardViewLabelHolding(&view, u"<b>Ohren</b> & Pfoten"_s);
        ASSERT_NE(bookingNote, nullptr);
        EXPECT_EQ(bookingNote->textFormat(), Qt::PlainText);
        ViewShots::shoot(view, u"pet-facts-sections"_s + suffix, false);
    });
}

} // namespace
