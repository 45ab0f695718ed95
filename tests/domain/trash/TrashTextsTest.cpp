/*
 * Pins the German wording around deleting and restoring cards, and the conditions under which
 * deletion is offered. A deletion preview turns counts and already deleted parts into a
 * confirmation text, whose ending depends on whether a sync server exists. The trash list then
 * explains what an entry contains and which owners must be restored before it. The gate tests
 * decide from the store's environment and the server's reported names whether a feature is
 * available.
 */
#include "domain/trash/DeletionPreview.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashListItem.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both fixed endings start with a space because they are appended directly to the first sentence.
const QString sevenDays =
    u" Er verschwindet aus allen Listen und kann 7 Tage lang im Papierkorb (unten in der "
    u"Seitenleiste oder unter Einstellungen → Daten & Import) wiederhergestellt werden; danach "
    u"wird er endgültig gelöscht."_s;
// Without a sync server nothing in the trash is ever purged.
const QString untilRestoredOrDeleted =
    u" Er verschwindet aus allen Listen und bleibt im Papierkorb (unten in der Seitenleiste oder "
    u"unter Einstellungen → Daten & Import), bis er dort wiederhergestellt oder gelöscht wird."_s;

// Builds a preview of a pet called "Bello". The contact count is set so that a text which
// mentioned it would fail the comparisons.
DeletionPreview preview(int pets, int visits, QList<DeletionPreview::DeletedPart> parts = {})
{
    DeletionPreview p;
    p.root = TrashRootType::Pet;
    p.title = u"Bello"_s;
    p.pets = pets;
    p.visits = visits;
    p.contacts = 4; // never mentioned
    p.separatelyDeleted = std::move(parts);
    return p;
}

TEST(DeletionPreview, IncludedTextAndFirstSentence)
{
    // With nothing included there is no text at all, so the first sentence below closes without a
    // gap. A count of zero is left out, and one takes the singular: "1 Besuch" but "3 Besuchen".
    EXPECT_EQ(preview(0, 0).includedText(), std::nullopt);
    EXPECT_EQ(preview(0, 3).includedText(), u"mit 3 Besuchen"_s);
    EXPECT_EQ(preview(2, 1).includedText(), u"mit 2 Tieren und 1 Besuch"_s);
    EXPECT_EQ(preview(0, 0).confirmationTitle(), u"Tier „Bello“ löschen?"_s);
    for (const auto &[hasServer, fixed] : {std::pair{true, sevenDays}, std::pair{false, untilRestoredOrDeleted}}) {
        EXPECT_EQ(preview(0, 0).confirmationMessage(hasServer),
                  u"Der Eintrag wird in den Papierkorb gelegt."_s + fixed);
        EXPECT_EQ(preview(1, 2).confirmationMessage(hasServer),
                  u"Der Eintrag wird mit 1 Tier und 2 Besuchen in den Papierkorb gelegt."_s + fixed);
    }
}

TEST(DeletionPreview, NamesOrCountsSeparatelyDeletedParts)
{
    using P = DeletionPreview::DeletedPart;
    // Up to three parts are listed by name. From four on they are counted per type, as in {a, c,
    // a, b}, which gives three pets and one visit, and a type with no parts is not mentioned.
    const P a{TrashRootType::Pet, u"A"_s}, b{TrashRootType::Visit, u"B"_s},
        c{TrashRootType::Pet, u"C"_s};
    // The tails without their end, which names a deadline only where a server purges.
    const std::pair<QList<P>, QString> rows[] = {
        {{a}, u" „A“ wurde schon vorher gelöscht und bleibt ein eigener Eintrag im Papierkorb"_s},
        {{a, b}, u" „A“ und „B“ wurden schon vorher gelöscht und bleiben eigene Einträge im Papierkorb"_s},
        {{a, b, c},
         u" „A“, „B“ und „C“ wurden schon vorher gelöscht und bleiben eigene Einträge im Papierkorb"_s},
        {{a, c, a, b},
         u" 3 Tiere und 1 Besuch dieser Karte wurden schon vorher gelöscht und bleiben eigene Einträge im Papierkorb"_s},
        {{b, b, b, b},
         u" 4 Besuche dieser Karte wurden schon vorher gelöscht und bleiben eigene Einträge im Papierkorb"_s},
    };
    for (const auto &[parts, tail] : rows) {
        // The parts' own deadline is mentioned only with a server, since nothing expires without
        // one.
        EXPECT_EQ(preview(0, 0, parts).confirmationMessage(true),
                  u"Der Eintrag wird in den Papierkorb gelegt."_s + sevenDays + tail + u" – mit eigener Frist."_s);
        EXPECT_EQ(preview(0, 0, parts).confirmationMessage(false),
                  u"Der Eintrag wird in den Papierkorb gelegt."_s + untilRestoredOrDeleted + tail + u"."_s);
    }
}

TEST(TrashTexts, IncludedRowDetail)
{
    // This is the placeholder that stands in the list for a pet without a name. It is recognised
    // by its text and counted instead of quoted.
    const QString unnamed = u"Ohne Namen"_s;
    // A single named pet is shown by name without a count. Several pets give the total, then the
    // names, then the number of unnamed ones: "Bello" and two placeholders become 3 pets, "Bello,
    // 2 ohne Namen".
    const std::tuple<QStringList, int, std::optional<QString>> rows[] = {
        {{unnamed}, 0, u"mit 1 Tier"_s},
        {{u"Bello"_s}, 1, u"mit Bello und 1 Besuch"_s},
        {{u"Bello"_s, unnamed, unnamed}, 0, u"mit 3 Tieren (Bello, 2 ohne Namen)"_s},
        {{u"Bello"_s, u"Luna"_s, unnamed}, 5, u"mit 3 Tieren (Bello, Luna, 1 ohne Namen) und 5 Besuchen"_s},
        {{}, 0, std::nullopt},
    };
    for (const auto &[pets, visits, expected] : rows)
        EXPECT_EQ(TrashTexts::included(pets, visits), expected);
}

TEST(TrashTexts, OwnerHint)
{
    // Cards are passed from the outermost owner inwards, which is also the order in which they
    // must be restored.
    const TrashTexts::Card meier{TrashRootType::Client, u"Meier"_s};
    const TrashTexts::Card bello{TrashRootType::Pet, u"Bello"_s};
    EXPECT_EQ(TrashTexts::ownerHint({}), std::nullopt);
    EXPECT_EQ(TrashTexts::ownerHint({meier}),
              u"Kunde „Meier“ liegt ebenfalls im Papierkorb – zuerst den Kunden wiederherstellen"_s);
    EXPECT_EQ(TrashTexts::ownerHint({meier, bello}),
              u"Kunde „Meier“ und Tier „Bello“ liegen ebenfalls im Papierkorb – zuerst den Kunden, "
              u"dann das Tier wiederherstellen"_s);

    TrashListItem item;
    // The list item adds an id to each owner, but its hint must be the same text as from the plain
    // function.
    item.owners = {{QUuid::createUuid(), TrashRootType::Client, u"Meier"_s}};
    EXPECT_EQ(item.ownerHint(), TrashTexts::ownerHint({meier}));
}

TEST(TrashTexts, RestoreRefusal)
{
    const TrashTexts::Card meier{TrashRootType::Client, u"Meier"_s};
    const TrashTexts::Card bello{TrashRootType::Pet, u"Bello"_s};
    // Without a known owner the refusal stays general instead of naming a card.
    EXPECT_EQ(TrashTexts::restoreRefusal(u"Besuch 1"_s, {}),
              u"„Besuch 1“ gehört zu einer anderen gelöschten Karte – bitte zuerst diese wiederherstellen."_s);
    EXPECT_EQ(TrashTexts::restoreRefusal(u"Besuch 1"_s, {bello}),
              u"„Besuch 1“ gehört zu Tier „Bello“, das ebenfalls im Papierkorb liegt. Bitte zuerst "
              u"„Bello“ wiederherstellen – danach kann „Besuch 1“ wiederhergestellt werden."_s);
    EXPECT_EQ(TrashTexts::restoreRefusal(u"Bello"_s, {meier}),
              u"„Bello“ gehört zu Kunde „Meier“, der ebenfalls im Papierkorb liegt. Bitte zuerst "
              u"„Meier“ wiederherstellen – danach kann „Bello“ wiederhergestellt werden."_s);
    // The sentence describes the pet first and then its client, while the restore order stays
    // client before pet. Article and pronoun follow the type: "das" for a pet, "der" for a client,
    // "die beide" for two.
    EXPECT_EQ(TrashTexts::restoreRefusal(u"Besuch 1"_s, {meier, bello}),
              u"„Besuch 1“ gehört zu Tier „Bello“ von Kunde „Meier“, die beide ebenfalls im "
              u"Papierkorb liegen. Bitte zuerst „Meier“ und danach „Bello“ wiederherstellen – dann "
              u"kann „Besuch 1“ wiederhergestellt werden."_s);
}

using Names = std::optional<QSet<QString>>;

TEST(TrashGate, Refusal)
{
    const QString refusal = u"Löschen ist verfügbar, sobald der Server den Papierkorb anbietet "
                            u"(Server-Update 1.9.0) – bitte zuerst „Jetzt synchronisieren“."_s;
    // These environments may delete without any server information. The extra parentheses around
    // the braces keep the macro from splitting its argument at the commas.
    for (const auto environment : {StoreEnvironment::Development, StoreEnvironment::ImportReview,
                                    StoreEnvironment::Test})
        EXPECT_EQ((TrashGate{environment, {}, {}}.refusal()), std::nullopt);

    // The columns are features, coverage and the expected refusal. "trash" in either set is
    // enough, even when the other is empty or unknown, whereas a different name such as "tags"
    // does not help.
    const std::tuple<Names, Names, std::optional<QString>> rows[] = {
        {std::nullopt, std::nullopt, refusal},
        {QSet<QString>{}, QSet<QString>{u"tags"_s}, refusal},
        {QSet<QString>{}, QSet<QString>{u"trash"_s}, std::nullopt},
        {QSet<QString>{u"trash"_s}, std::nullopt, std::nullopt},
    };
    for (const auto environment : {StoreEnvironment::SyncTest, StoreEnvironment::Production}) {
        for (const auto &[features, coverage, expected] : rows)
            EXPECT_EQ((TrashGate{environment, features, coverage}.refusal()), expected);
    }
}

TEST(TrashGate, ClipperBladesNeedCareProductsToo)
{
    // Both names must be covered in production. Either one alone, or unknown coverage, hides the
    // blades.
    const std::pair<Names, bool> rows[] = {
        {std::nullopt, false},
        {QSet<QString>{u"visitClipperBlades"_s}, false},
        {QSet<QString>{u"visitCareProducts"_s}, false},
        {QSet<QString>{u"visitClipperBlades"_s, u"visitCareProducts"_s}, true},
    };
    for (const auto &[coverage, visible] : rows)
        EXPECT_EQ(TrashGate::clipperBladesVisible(StoreEnvironment::Production, coverage), visible);
    // In development they show even when the coverage is unknown.
    EXPECT_TRUE(TrashGate::clipperBladesVisible(StoreEnvironment::Development, std::nullopt));
}

} // namespace
