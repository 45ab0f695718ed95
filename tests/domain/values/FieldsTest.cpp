/*
 * Pins how raw input text is cleaned and how drafts turn into field values. Outer whitespace is
 * trimmed and a blank optional text becomes absent, which the field builders for clients, pets,
 * sections and contacts are each checked for. The last test fixes the lists of field names,
 * including their order.
 */
#include "domain/clients/ClientDraft.h"
#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "domain/pets/PetDraft.h"
#include "domain/pets/PetFields.h"
#include "domain/sections/CustomSectionDraft.h"
#include "domain/sections/CustomSectionFields.h"
#include "domain/values/TextInput.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextInput, OptionalTrimsOuterWhitespaceOnly)
{
    // Whitespace alone and a null string both count as no text.
    EXPECT_EQ(TextInput::optional(u" \n\t "_s), std::nullopt);
    EXPECT_EQ(TextInput::optional(QString()), std::nullopt);
    // The blank line between the two lines of text must survive, since only the ends are trimmed.
    EXPECT_EQ(TextInput::optional(u"\n Zeile 1\n\nZeile 2 \n"_s), u"Zeile 1\n\nZeile 2"_s);
}

TEST(Fields, BuiltFromDraftsWithCleanTexts)
{
    EXPECT_EQ(ClientFields::fromDraft(ClientDraft{u" Max "_s, u"  "_s, u" Notiz\n"_s, {}}),
              (ClientFields{u"Max"_s, std::nullopt, u"Notiz"_s}));
    // The blank name turns absent, but the pet is still built: a missing name does not block it.
    EXPECT_EQ(PetFields::fromDraft(PetDraft{std::nullopt, u" "_s, PetSpeciesValue::Cat, u" Perser "_s,
                                            PetSexValue::Female, {}}),
              (PetFields{std::nullopt, PetSpeciesValue::Cat, u"Perser"_s, PetSexValue::Female,
                         std::nullopt}));
    // The section text is a plain string, so blank input becomes an empty text here instead of an
    // absent value.
    EXPECT_EQ(CustomSectionFields::fromDraft(CustomSectionDraft{u" Titel "_s, u" \n"_s}),
              (CustomSectionFields{u"Titel"_s, QString(u""_s)}));

    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(ContactFields::fromDraft({id, false, ContactKindValue::Email, u" a@b.de "_s, u" "_s}),
              (ContactFields{id, ContactKindValue::Email, u"a@b.de"_s, std::nullopt}));
    // Without a value the whole contact is dropped, even though the label "Büro" is filled in.
    EXPECT_EQ(ContactFields::fromDraft({id, false, ContactKindValue::Email, u" "_s, u"Büro"_s}),
              std::nullopt);
}

TEST(Fields, FieldNameLists)
{
    // List equality is ordered, so adding, dropping or moving a name fails here.
    EXPECT_EQ(ClientFields::allFieldNames(),
              (QStringList{u"displayName"_s, u"city"_s, u"note"_s, u"isDemoRecord"_s}));
    EXPECT_EQ(ContactFields::allFieldNames(),
              (QStringList{u"clientID"_s, u"kind"_s, u"rawValue"_s, u"normalizedValue"_s,
                           u"label"_s, u"sortIndex"_s}));
    EXPECT_EQ(PetFields::allFieldNames(),
              (QStringList{u"clientID"_s, u"name"_s, u"species"_s, u"breed"_s, u"sex"_s,
                           u"note"_s, u"isDemoRecord"_s}));
    EXPECT_EQ(CustomSectionFields::allFieldNames(),
              (QStringList{u"ownerType"_s, u"ownerID"_s, u"title"_s, u"text"_s, u"sortIndex"_s,
                           u"isDemoRecord"_s}));
}
