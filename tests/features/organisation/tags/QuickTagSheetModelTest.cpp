/*
 * Checks the model of the sheet that creates a group or flag and gives it to a card in one step.
 * Typing a name makes the model look for a definition that already fits; create() then assigns
 * that one or makes a new one. The tests compare the model's answer with the repository's own
 * lookup and read the card's tags back from the index. Refused input must stay in the model and
 * leave the store as it was.
 */
#include "TagFormStore.h"

#include "repositories/QueryCounter.h"

#include "domain/tags/TagAssignmentIdentity.h"
#include "features/organisation/tags/QuickTagSheetModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QuickTagRequest quickRequest(TagKind kind, const SectionOwner &owner)
{
    return {kind, owner, u"Anna"_s};
}

class QuickTagSheetModelTest : public testing::Test
{
protected:
    // Each call replaces the sheet from the call before and destroys it, so a reference from an
    // earlier call must not be used afterwards.
    QuickTagSheetModel &sheet(TagKind kind)
    {
        m_sheet = std::make_unique<QuickTagSheetModel>(tags.repository, quickRequest(kind, tags.card));
        return *m_sheet;
    }
    // Asks the repository's index rather than the model, so it shows what was really assigned.
    bool cardHas(const QUuid &definitionID)
    {
        return tags.repository.tagIndex().definitionIDs(tags.card).contains(definitionID);
    }

    // Declared before the sheet and so destroyed after it, since the sheet is built on this
    // repository.
    TagFormStore tags;

private:
    std::unique_ptr<QuickTagSheetModel> m_sheet;
};

TEST_F(QuickTagSheetModelTest, StartsEmptyWithTheKindsDefaults)
{
    QuickTagSheetModel &group = sheet(TagKindValue::Group);
    EXPECT_EQ(group.title(), u"Neue Gruppe für „Anna“"_s);
    EXPECT_EQ(group.color(), TagColor(TagColorValue::Blue));
    // A group needs a name, and blanks don't count as one. A flag can be created without a name
    // further down, because its symbol already has a label, here "Warnung".
    EXPECT_FALSE(group.canCreate());
    EXPECT_EQ(group.previewText(), u"Name"_s);
    EXPECT_TRUE(group.previewIsPlaceholder());
    EXPECT_EQ(group.previewSymbol(), u"folder.fill"_s);
    group.setName(u"   "_s);
    EXPECT_FALSE(group.canCreate());
    group.setColor(TagColorValue::Teal);
    EXPECT_EQ(group.previewColor(), TagColor(TagColorValue::Teal));

    QuickTagSheetModel &flag = sheet(TagKindValue::Flag);
    EXPECT_EQ(flag.title(), u"Neues Flag für „Anna“"_s);
    EXPECT_EQ(flag.icon(), u"exclamationmark.triangle"_s);
    EXPECT_TRUE(flag.canCreate());
    EXPECT_EQ(flag.previewText(), QString());
    EXPECT_EQ(flag.previewAccessibleName(), u"Warnung"_s);
    EXPECT_EQ(flag.previewColor(), TagColor(TagColorValue::Orange));
    flag.setName(u" Beißt  oft "_s);
    // Blanks at the ends go and runs of them shrink to one, so the preview shows the tidied name.
    EXPECT_EQ(flag.previewText(), u"Beißt oft"_s);

    // The request's ID is made from kind, card type and card ID, not from the name, so renaming
    // the card leaves it the same.
    const QUuid id = QUuid::fromString(u"0b7e4f3a-59c1-4d6e-8a2b-3c4d5e6f7a8b"_s);
    const QuickTagRequest anna{TagKindValue::Flag, SectionOwner::pet(id), u"Anna"_s};
    const QuickTagRequest renamed{TagKindValue::Flag, SectionOwner::pet(id), u"Bello"_s};
    EXPECT_EQ(anna.id(), u"flag-pet-0B7E4F3A-59C1-4D6E-8A2B-3C4D5E6F7A8B"_s);
    EXPECT_EQ(renamed.id(), anna.id());
}

// The sheet must name the very definition quick tagging will give, also where several match.
TEST_F(QuickTagSheetModelTest, NamesTheDefinitionTheRepositoryReuses)
{
    // Three groups that differ in case, blanks, archive state and sort index compete for one name,
    // and a flag of that name must not be mixed up with them. The three "Neue Kunden" below share
    // sort index 4, so the index alone cannot decide between them.
    tags.define({.name = u"Stammkunden"_s, .sortIndex = 2});
    tags.define({.name = u"  stammkunden"_s, .archived = true, .sortIndex = 1});
    tags.define({.name = u"STAMMKUNDEN"_s, .scopes = QString(), .archived = true, .sortIndex = 0});
    tags.define({.kind = u"flag"_s, .name = u"Stammkunden"_s});
    tags.define({.name = u"Ärger"_s, .sortIndex = 3});
    tags.define({.name = u"Neue  Kunden"_s, .sortIndex = 4});
    tags.define({.name = u"neue kunden"_s, .sortIndex = 4});
    tags.define({.name = u"Neue Kunden"_s, .sortIndex = 4});

    // "Nichts" matches no definition and covers the case where model and repository must both find
    // none.
    const QString typed[] = {u"Stammkunden"_s, u" stammKUNDEN\n"_s, u"ÄRGER"_s, u"neue kunden"_s,
                             u"Neue   Kunden "_s, u"Nichts"_s};
    for (const TagKindValue kind : {TagKindValue::Group, TagKindValue::Flag}) {
        for (const QString &name : typed) {
            SCOPED_TRACE(name.toStdString());
            QuickTagSheetModel &model = sheet(kind);
            model.setName(name);
            // Asked anew in each pass, because the passes share one store and create() may have
            // changed a definition. The repository's answer is the measure, so the test does not
            // fix which match wins, just that both agree.
            const std::optional<TagDefinitionRecord> expected =
                tags.repository.existingDefinition(name, kind);
            ASSERT_EQ(model.existing().has_value(), expected.has_value());
            if (!expected)
                continue;
            EXPECT_EQ(model.existing()->id, expected->id);
            // The sheet must give the very definition it announced, not merely one with the same
            // name.
            ASSERT_TRUE(model.create());
            EXPECT_TRUE(cardHas(expected->id));
        }
    }
}

TEST_F(QuickTagSheetModelTest, ReadsTheDefinitionsOncePerRevision)
{
    QuickTagSheetModel &model = sheet(TagKindValue::Group);
    {
        const QueryCounter queries(tags.store.context());
        // Four changes of the name cost no select: the definitions were read before the counter
        // started and serve until the revision changes.
        for (const QString &prefix : {u"S"_s, u"St"_s, u"Sta"_s, u"Stammkunden"_s})
            model.setName(prefix);
        EXPECT_EQ(queries.selects(), 0);
    }
    EXPECT_FALSE(model.existing());

    // Another window makes the group: the sheet sees it with the next revision.
    QuickTagSheetModel other(tags.repository, quickRequest(TagKindValue::Group, tags.card));
    // This second sheet creates the group, which raises the revision. The first one finds it
    // without its name being set again, and its colour can no longer be chosen because the
    // existing group keeps its own.
    other.setName(u"Stammkunden"_s);
    ASSERT_TRUE(other.create());
    EXPECT_TRUE(model.existing());
    EXPECT_FALSE(model.canChooseColor());
}

// With no name typed, the label of the symbol is looked up instead: "scissors" finds the flag
// "Schere". A typed name takes precedence over the label.
TEST_F(QuickTagSheetModelTest, AnUnnamedFlagLooksForItsSymbolsLabel)
{
    const QUuid scissors = tags.define({.kind = u"flag"_s, .name = u"Schere"_s});
    QuickTagSheetModel &flag = sheet(TagKindValue::Flag);
    EXPECT_FALSE(flag.existing());
    flag.setIcon(u"scissors"_s);
    ASSERT_TRUE(flag.existing());
    EXPECT_EQ(flag.existing()->id, scissors);
    EXPECT_EQ(flag.existingText(), u"„Schere“ gibt es schon – das vorhandene Flag wird zugewiesen."_s);
    flag.setName(u"Kratzt"_s);
    EXPECT_FALSE(flag.existing());
    EXPECT_EQ(flag.existingText(), std::nullopt);

    flag.setName(QString());
    flag.setIcon(u"heart"_s);
    ASSERT_TRUE(flag.create());
    const std::optional<TagDefinitionRecord> made =
        tags.repository.existingDefinition(u"Herz"_s, TagKindValue::Flag);
    ASSERT_TRUE(made);
    // The new flag is stored under the label "Herz" but marked as icon-only, so it can be found by
    // name and still shown without one.
    EXPECT_TRUE(made->isIconOnly());
    EXPECT_TRUE(cardHas(made->id));
}

TEST_F(QuickTagSheetModelTest, CreatesANewGroupOrGivesTheExistingOne)
{
    QuickTagSheetModel &fresh = sheet(TagKindValue::Group);
    fresh.setName(u"  Neue   Kunden "_s);
    fresh.setColor(TagColorValue::Teal);
    ASSERT_TRUE(fresh.create());
    const std::optional<TagDefinitionRecord> made =
        tags.repository.existingDefinition(u"neue kunden"_s, TagKindValue::Group);
    ASSERT_TRUE(made);
    // Blanks are tidied while the typed capitals stay, although the lookup above found it in lower
    // case.
    EXPECT_EQ(made->name, u"Neue Kunden"_s);
    EXPECT_EQ(made->color, TagColor(TagColorValue::Teal));
    EXPECT_TRUE(cardHas(made->id));

    // Archived and scoped to pets, while the card is a client. Reusing it must therefore bring it
    // back from the archive and add "client" to its scopes; name and colour stay.
    const QUuid archived = tags.define({.name = u"Stammkunden"_s, .scopes = u"pet"_s,
                                        .archived = true, .colorKey = u"purple"_s});
    QuickTagSheetModel &reuse = sheet(TagKindValue::Group);
    reuse.setName(u" stammkunden  "_s);
    EXPECT_EQ(reuse.existingText(), u"„Stammkunden“ gibt es schon – die vorhandene Gruppe wird "
                                    u"zugewiesen (ihre Farbe bleibt)."_s);
    EXPECT_FALSE(reuse.canChooseColor());
    EXPECT_EQ(reuse.previewColor(), TagColor(TagColorValue::Purple));
    ASSERT_TRUE(reuse.create());
    const TagDefinitionRecord revived = *tags.stored(archived);
    EXPECT_FALSE(revived.isArchived);
    EXPECT_EQ(revived.scopeRaw, (QStringList{u"client"_s, u"pet"_s}));
    EXPECT_EQ(revived.name, u"Stammkunden"_s);
    EXPECT_EQ(revived.color, TagColor(TagColorValue::Purple));
    EXPECT_TRUE(cardHas(archived));
}

TEST(QuickTagSheetRefusals, KeepTheInputAndWriteNothing)
{
    const QString nothingSaved = u" Es wurde nichts gespeichert."_s;
    const QString onlyFlagsAndGroups = u"Nur Flags und Gruppen werden so angelegt."_s + nothingSaved;
    // Each "e" with a combining accent is one character made of two code units, so the long name
    // has 81 characters in 162 units, one character over the limit of 80.
    const std::tuple<const char *, TagKind, QString, bool, QString> rows[] = {
        {"colour marker", TagKindValue::Marker, u"Rückruf"_s, false, onlyFlagsAndGroups},
        {"kind of a newer version", TagKind::fromRawValue(u"sticker"_s), u"Glitzer"_s, false,
         onlyFlagsAndGroups},
        {"blank group name", TagKindValue::Group, u" \t "_s, false,
         u"Bitte einen Namen eingeben."_s + nothingSaved},
        {"81 characters", TagKindValue::Group, u"e\u0301"_s.repeated(81), false,
         u"Der Name ist zu lang (höchstens 80 Zeichen)."_s + nothingSaved},
        {"card in the trash", TagKindValue::Flag, u"Beißt"_s, true,
         UserFacingMessage::text(CRMError::recordDeleted(SyncEntityType::Client))},
    };
    for (const auto &[label, kind, name, trashed, text] : rows) {
        SCOPED_TRACE(label);
        // A new store per row, so the checks for zero are not disturbed by the row before.
        TagFormStore tags;
        if (trashed) {
            addTrashEntry(tags.store.context(), TrashRootType::Client, tags.card.id());
            tags.store.context().save();
        }
        QuickTagSheetModel model(tags.repository, quickRequest(kind, tags.card));
        model.setName(name);
        model.setIcon(u"scissors"_s);
        model.setColor(TagColorValue::Green);

        EXPECT_FALSE(model.create());
        EXPECT_EQ(model.message(), text);
        // Name, symbol and colour are still there, so the user can correct the input and try
        // again.
        EXPECT_EQ(model.name(), name);
        EXPECT_EQ(model.icon(), u"scissors"_s);
        EXPECT_EQ(model.color(), TagColor(TagColorValue::Green));
        EXPECT_EQ(tags.repository.revision(), 0);
        EXPECT_EQ(tags.queued(), 0);
        // No half-finished definition may remain, not even where the card was the reason for the
        // refusal.
        EXPECT_TRUE(tags.repository.tagDefinitions(true, true).isEmpty());
    }
}

// A record that cannot be read makes the lookup fail. existing() is empty then, just as when
// nothing matches, so lookupError() is what tells the two apart.
TEST_F(QuickTagSheetModelTest, AFailedLookupIsShownNotTakenForNone)
{
    tags.define({.kind = QString(), .name = u"Kaputt"_s});
    QuickTagSheetModel &model = sheet(TagKindValue::Group);
    model.setName(u"Kaputt"_s);
    EXPECT_FALSE(model.existing());
    EXPECT_EQ(model.lookupError(),
              UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::TagDefinition)));
}

} // namespace
