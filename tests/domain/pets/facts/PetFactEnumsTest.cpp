/*
 * Pins how raw texts for pet fact kinds, statuses and sources become typed values through
 * fromRawValue. A known text maps to its enum case, while an unknown kind or status keeps its
 * text, so rawValue returns it unchanged.
 */
#include "domain/pets/facts/PetFactKind.h"
#include "domain/pets/facts/PetFactSource.h"
#include "domain/pets/facts/PetFactStatus.h"

#include "support/TestSupport.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PetFactKind, LabelsEveryKindAndKeepsUnknownTexts)
{
    // The last three rows show that matching neither folds case nor trims: "Weight", "allergy "
    // with its trailing blank and an empty text all count as unknown and appear verbatim inside
    // the brackets.
    const std::pair<QString, QString> rows[] = {
        {u"weight"_s, u"Gewicht"_s},
        {u"age"_s, u"Alter"_s},
        {u"rabies"_s, u"Tollwutimpfung"_s},
        {u"bookingNote"_s, u"Hinweis aus der Buchung"_s},
        {u"calendarNote"_s, u"Interne Notiz (Kalender)"_s},
        {u"note"_s, u"Notiz"_s},
        {u"behavior"_s, u"Verhalten beim Termin"_s},
        {u"Weight"_s, u"Unbekannte Angabe (Weight)"_s},
        {u"allergy "_s, u"Unbekannte Angabe (allergy )"_s},
        {QString(), u"Unbekannte Angabe ()"_s},
    };
    for (const auto &[raw, label] : rows) {
        const auto kind = PetFactKind::fromRawValue(raw);
        EXPECT_EQ(kind.germanLabel(), label);
        EXPECT_EQ(kind.rawValue(), raw);
    }
}

TEST(PetFactKind, HashesByCaseAndUnknownText)
{
    // Five entries collapse to three: the enum case equals the parsed "weight", the two "allergy"
    // entries are one, and "Allergy" stays separate.
    const QSet<PetFactKind> kinds = {
        PetFactKindValue::Weight,
        PetFactKind::fromRawValue(u"weight"_s),
        PetFactKind::fromRawValue(u"allergy"_s),
        PetFactKind::fromRawValue(u"allergy"_s),
        PetFactKind::fromRawValue(u"Allergy"_s),
    };
    EXPECT_EQ(kinds.size(), 3);
}

TEST(PetFactStatus, ReadsExactTextsOnly)
{
    EXPECT_EQ(PetFactStatus::fromRawValue(u"proposed"_s), PetFactStatusValue::Proposed);
    const auto unknown = PetFactStatus::fromRawValue(u"Active"_s);
    EXPECT_FALSE(unknown.isRecognized());
    EXPECT_EQ(unknown.rawValue(), u"Active"_s);
}

TEST(PetFactSource, RanksManualOverBookingOverImport)
{
    // The unknown source "legacy" ranks 0, below each known one.
    const std::pair<QString, int> rows[] = {
        {u"manual"_s, 3}, {u"booking"_s, 2}, {u"import"_s, 1}, {u"legacy"_s, 0}};
    for (const auto &[raw, rank] : rows)
        EXPECT_EQ(PetFactSource::fromRawValue(raw).rank(), rank) << raw.toStdString();
}
