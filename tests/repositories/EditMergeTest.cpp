/*
 * Checks a three-way merge of form texts: what the form started with, what the user left in it and
 * what the row holds now. Each RowMerge decides field by field whether to call the write callback,
 * and reports its conflicts to the EditMerge it was built with. That shared object collects the
 * conflicts of several rows and raises them as one error at the end. Callers therefore merge all
 * their rows first and ask for the error afterwards.
 */
#include "persistence/errors/CRMError.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Turns a case's text into the stored form, where an empty text is no value. The merge gets both:
// the text as the form would show it, and the optional as the row holds it.
std::optional<QString> stored(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

struct TextMergeCase
{
    const char *what;
    QString baseline;
    QString mine;
    QString theirs; // what the row holds now; empty means nothing stored
    bool conflict;
    // Two levels are needed: the outer optional tells whether the callback ran, the inner one what
    // it received. An outer value holding an inner none means the field was cleared.
    std::optional<std::optional<QString>> written; // none: nothing written
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing case
// instead of the raw bytes. It has to stay in the namespace of the type.
void PrintTo(const TextMergeCase &row, std::ostream *out)
{
    *out << row.what;
}

class OptionalTextMerge : public testing::TestWithParam<TextMergeCase>
{
};

TEST_P(OptionalTextMerge, WritesOnlyWhatTheUserChangedAndNobodyElse)
{
    const TextMergeCase &row = GetParam();
    EditMerge merge;
    RowMerge city(merge);
    std::optional<std::optional<QString>> written;
    city.optionalText(u"city"_s, row.mine, row.baseline, row.theirs, stored(row.theirs),
                      [&](const std::optional<QString> &value) { written = value; });

    EXPECT_EQ(written, row.written);
    // A field may be listed as changed only if its callback ran, so a conflict or an already
    // stored value leaves the list empty.
    EXPECT_EQ(city.changedFields(), row.written ? QStringList{u"city"_s} : QStringList{});
    EXPECT_EQ(merge.conflicts(), row.conflict ? QStringList{u"city"_s} : QStringList{});
}

// With baseline Köln and my "  Bonn ", a row still at Köln gets Bonn. With my Bonn, a row already
// at Bonn needs no write, and a row at Berlin is a conflict. With my text still Köln, Bonn in the
// row is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionalTextMerge,
    testing::Values(
        TextMergeCase{"untouched, changed underneath: theirs stays", u"Köln"_s, u"Köln"_s,
                      u"Bonn"_s, false, std::nullopt},
        TextMergeCase{"changed by me only: written trimmed", u"Köln"_s, u"  Bonn "_s, u"Köln"_s,
                      false, std::optional<QString>(u"Bonn"_s)},
        TextMergeCase{"cleared by me: written as none", u"Köln"_s, u" "_s, u"Köln"_s, false,
                      std::optional<QString>()},
        TextMergeCase{"only a blank appended: already stored", u"Köln"_s, u"Köln "_s,
                      u"Köln"_s, false, std::nullopt},
        TextMergeCase{"both set the same town: nothing, no conflict", u"Köln"_s, u"Bonn"_s,
                      u"Bonn"_s, false, std::nullopt},
        TextMergeCase{"both changed it differently: conflict", u"Köln"_s, u"Bonn"_s,
                      u"Berlin"_s, true, std::nullopt},
        TextMergeCase{"I cleared what they cleared: nothing", u"Köln"_s, u""_s, u""_s, false,
                      std::nullopt},
        TextMergeCase{"I filled what they filled otherwise: conflict", u""_s, u"Bonn"_s,
                      u"Berlin"_s, true, std::nullopt}));

TEST(RequiredTextMerge, ComparesAMissingStoredTextAsEmptyAndWritesTrimmed)
{
    EditMerge merge;
    RowMerge name(merge);
    std::optional<QString> written;
    const auto write = [&](const QString &value) { written = value; };

    // A lone blank trims to empty, which equals the missing stored text, so no write happens. The
    // next call uses the same RowMerge and must be the one that adds the field.
    name.requiredText(u"displayName"_s, u" "_s, u""_s, u""_s, std::nullopt, write);
    EXPECT_EQ(written, std::nullopt);
    name.requiredText(u"displayName"_s, u" Anna "_s, u""_s, u""_s, std::nullopt, write);
    EXPECT_EQ(written, u"Anna"_s);
    EXPECT_EQ(name.changedFields(), QStringList{u"displayName"_s});
}

TEST(EditMergeConflicts, CollectAcrossRowsInMergeOrderAndNameTheGermanLabels)
{
    EditMerge merge;
    RowMerge client(merge);
    // The prefix keeps fields of different rows apart in the shared conflict list: rawValue is
    // reported as contact.rawValue.
    RowMerge contact(merge, u"contact."_s);
    // Generic because the required merge passes a text and the optional merge an optional text.
    const auto ignore = [](const auto &) {};
    client.requiredText(u"displayName"_s, u"Anna B."_s, u"Anna"_s, u"Anna M."_s,
                        u"Anna M."_s, ignore);
    client.optionalText(u"city"_s, u"Bonn"_s, u"Köln"_s, u"Köln"_s, u"Köln"_s, ignore);
    contact.requiredText(u"rawValue"_s, u"0170"_s, u"0171"_s, u"0172"_s, u"0172"_s, ignore);

    // A conflict does not stop the merge: the city is still decided and listed as written.
    EXPECT_EQ(client.changedFields(), QStringList{u"city"_s});
    EXPECT_EQ(contact.changedFields(), QStringList{});
    try {
        // Raised once, after both rows were merged, so a single error names the conflicts of the
        // client and the contact.
        merge.throwIfConflicting(SyncEntityType::Client);
        FAIL() << "no conflict raised";
    } catch (const CRMError &error) {
        EXPECT_EQ(error,
                  CRMError::editConflict(SyncEntityType::Client,
                                         {u"displayName"_s, u"contact.rawValue"_s}));
        // The message shows labels instead of field keys: displayName becomes Name and
        // contact.rawValue becomes Kontakt: Wert.
        EXPECT_EQ(error.germanDescription(),
                  u"Nicht gespeichert: Kunde wurde inzwischen an anderer Stelle geändert (Name, "
                  u"Kontakt: Wert). Es wurde nichts überschrieben, Ihre Eingaben bleiben in "
                  u"diesem Formular erhalten. Bitte prüfen Sie den aktuellen Stand: Formular "
                  u"abbrechen, Datensatz neu öffnen und die Änderung erneut eintragen."_s);
    }
}

TEST(EditMergeConflicts, NoneRaisesNothing)
{
    EditMerge merge;
    EXPECT_NO_THROW(merge.throwIfConflicting(SyncEntityType::Pet));
}

} // namespace
