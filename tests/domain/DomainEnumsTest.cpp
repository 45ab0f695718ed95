/*
 * Checks enumerations that keep text they do not recognize: such a value still has a label,
 * reports that it is not recognized and writes the original text back. One parameterized test
 * covers five enumerations from a single table, with read choosing the C++ type from the name in
 * each row. Separate tests cover the label of an absent payment method, hashing, and the JSON form
 * of a record's provenance.
 */
#include "base/json/JsonReader.h"
#include "domain/clients/ContactKind.h"
#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/values/Provenance.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include "support/TestSupport.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Brings the different enumeration types down to one result type, so that one test body can check
// them all.
struct Reading
{
    QString label;
    QString writtenBack;
    bool recognized = false;
};

// Works for a type that offers fromRawValue, germanLabel, rawValue and isRecognized.
template <typename E>
Reading readAs(const QString &raw)
{
    const E value = E::fromRawValue(raw);
    return {value.germanLabel(), value.rawValue(), value.isRecognized()};
}

// A new enumeration needs its own branch above the last line, because any name not matched before
// it is read as ContactKind.
Reading read(std::string_view enumeration, const QString &raw)
{
    if (enumeration == "VisitStatus")
        return readAs<VisitStatus>(raw);
    if (enumeration == "PaymentMethod")
        return readAs<PaymentMethod>(raw);
    if (enumeration == "PetSpecies")
        return readAs<PetSpecies>(raw);
    if (enumeration == "PetSex")
        return readAs<PetSex>(raw);
    return readAs<ContactKind>(raw);
}

struct EnumRow
{
    const char *enumeration;
    QString raw;
    QString label;
    bool recognized;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// EnumRow. A failing row is then shown as PetSex "divers" instead of as raw bytes.
void PrintTo(const EnumRow &row, std::ostream *out)
{
    *out << row.enumeration << " \"" << row.raw.toStdString() << '"';
}

class EnumerationTexts : public testing::TestWithParam<EnumRow>
{
};

} // namespace

TEST_P(EnumerationTexts, ReadsLabelsAndWritesBackTheSameText)
{
    const EnumRow &row = GetParam();
    const Reading reading = read(row.enumeration, row.raw);
    EXPECT_EQ(reading.label, row.label);
    // Holds for unrecognized text too, so reading and saving a record does not change a value that
    // this program does not know.
    EXPECT_EQ(reading.writtenBack, row.raw);
    EXPECT_EQ(reading.recognized, row.recognized);
}

// Matching is exact: "PayPal" and "cash " are not recognized although they differ from a known
// text only by case or a space. The text "unknown" is a recognized value with the label
// "Unbekannt", which is not the same as an unrecognized text. The fallback wording depends on the
// enumeration, and an empty text leaves its brackets empty.
INSTANTIATE_TEST_SUITE_P(
    Table, EnumerationTexts,
    testing::Values(
        EnumRow{"VisitStatus", u"needsReview"_s, u"Noch zu ergänzen"_s, true},
        EnumRow{"VisitStatus", u"completed"_s, u"Abgeschlossen"_s, true},
        EnumRow{"VisitStatus", u"cancelled"_s, u"Abgesagt"_s, true},
        EnumRow{"VisitStatus", u"noShow"_s, u"Nicht erschienen"_s, true},
        EnumRow{"VisitStatus", u"no_show"_s, u"Unbekannter Status (no_show)"_s, false},
        EnumRow{"PaymentMethod", u"cash"_s, u"Bar"_s, true},
        EnumRow{"PaymentMethod", u"card"_s, u"Karte (EC)"_s, true},
        EnumRow{"PaymentMethod", u"paypal"_s, u"PayPal"_s, true},
        EnumRow{"PaymentMethod", u"PayPal"_s, u"Unbekannter Wert (PayPal)"_s, false},
        EnumRow{"PaymentMethod", u"cash "_s, u"Unbekannter Wert (cash )"_s, false},
        EnumRow{"PetSpecies", u"dog"_s, u"Hund"_s, true},
        EnumRow{"PetSpecies", u"cat"_s, u"Katze"_s, true},
        EnumRow{"PetSpecies", u"unknown"_s, u"Unbekannt"_s, true},
        EnumRow{"PetSpecies", u"Dog"_s, u"Unbekannter Wert (Dog)"_s, false},
        EnumRow{"PetSex", u"male"_s, u"Männlich"_s, true},
        EnumRow{"PetSex", u"female"_s, u"Weiblich"_s, true},
        EnumRow{"PetSex", u"unknown"_s, u"Unbekannt"_s, true},
        EnumRow{"PetSex", u"divers"_s, u"Unbekannter Wert (divers)"_s, false},
        EnumRow{"ContactKind", u"phone"_s, u"Telefon"_s, true},
        EnumRow{"ContactKind", u"email"_s, u"E-Mail"_s, true},
        EnumRow{"ContactKind", u"other"_s, u"Sonstiges"_s, true},
        EnumRow{"ContactKind", QString(), u"Unbekannte Art ()"_s, false}));

TEST(PaymentMethod, LabelOfAnAbsentMethod)
{
    EXPECT_EQ(PaymentMethod::germanLabel(std::nullopt), u"Nicht angegeben"_s);
    // The raw text "none" has to read the same as no method at all.
    EXPECT_EQ(PaymentMethod::germanLabel(PaymentMethod::fromRawValue(u"none"_s)), u"Nicht angegeben"_s);
    EXPECT_EQ(PaymentMethod::germanLabel(PaymentMethod(PaymentMethodValue::Card)), u"Karte (EC)"_s);
}

TEST(OpenEnumHashing, KeepsUnrecognizedTextsApart)
{
    // The first two entries are the same value, once built directly and once read from its text,
    // so they count as one. "hamster" and "Hamster" are both unrecognized but differ in text,
    // which makes three. Equality and hash therefore have to include the raw text.
    const QSet<PetSpecies> set{PetSpecies(PetSpeciesValue::Unknown),
                               PetSpecies::fromRawValue(u"unknown"_s),
                               PetSpecies::fromRawValue(u"hamster"_s),
                               PetSpecies::fromRawValue(u"Hamster"_s)};
    EXPECT_EQ(set.size(), 3);
    EXPECT_TRUE(set.contains(PetSpecies::fromRawValue(u"hamster"_s)));
    EXPECT_FALSE(set.contains(PetSpecies(PetSpeciesValue::Dog)));
}

TEST(Provenance, JsonNeedsBothKeys)
{
    const Provenance provenance{u"notion"_s, u"page-1"_s};
    EXPECT_EQ(Provenance::fromJson(provenance.toJson()), provenance);
    // A missing key and a value that is not a string both give an empty optional, not an
    // exception.
    EXPECT_EQ(Provenance::fromJson(JsonReader::parse(R"({"sourceSystem":"notion"})")), std::nullopt);
    EXPECT_EQ(Provenance::fromJson(JsonReader::parse(R"({"sourceSystem":"notion","sourceRecordID":7})")),
              std::nullopt);
}
