/*
 * Checks the German label for a stored field name, which depends on both the name and the entity
 * type it belongs to.
 */
#include "domain/history/EditFieldLabel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(EditFieldLabel, LabelsByEntity)
{
    // Two rows pin the fallback for names without a translation: title on a Client comes back
    // unchanged although CustomSection has Titel for it, and contact.sortIndex keeps its raw tail
    // behind the translated prefix.
    const struct
    {
        const char16_t *field;
        SyncEntityType entity;
        const char16_t *label;
    } table[] = {
        {u"note", SyncEntityType::Pet, u"Besonderheiten"},
        {u"note", SyncEntityType::TagAssignment, u"Ergänzung"},
        {u"note", SyncEntityType::Visit, u"Notiz"},
        {u"contact.label", SyncEntityType::Client, u"Kontakt: Bezeichnung"},
        {u"contact.sortIndex", SyncEntityType::Client, u"Kontakt: sortIndex"},
        {u"title", SyncEntityType::CustomSection, u"Titel"},
        {u"title", SyncEntityType::Client, u"title"},
        {u"isActive", SyncEntityType::ShopProduct, u"Aktiv"},
        {u"isActive", SyncEntityType::TagAssignment, u"Gesetzt"},
        {u"Name", SyncEntityType::Client, u"Name"},
        {u"clipperBlades", SyncEntityType::Visit, u"Scherköpfe"},
        {u"kind", SyncEntityType::PetObservation, u"Art der Angabe"},
        {u"kind", SyncEntityType::Contact, u"Art"},
        {u"note", SyncEntityType::PetObservation, u"Bemerkung"},
        {u"weightMinGrams", SyncEntityType::PetObservation, u"Gewicht"},
    };
    for (const auto &row : table) {
        // The remaining rows still run after a mismatch, because EXPECT_EQ does not end the test.
        EXPECT_EQ(EditFieldLabel::german(QString::fromUtf16(row.field), row.entity),
                  QString::fromUtf16(row.label));
    }
}

} // namespace
