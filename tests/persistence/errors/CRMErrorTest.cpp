/*
 * Pins the German message, code and domain of CRMError, and what makes two errors equal. A table
 * pairs errors built by the factory functions with their full text and number, and one loop checks
 * them. The texts are compared literally, so a change of wording has to be made in the table too.
 */
#include "persistence/errors/CRMError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One expected result: the error, its complete message with line breaks, and its code.
struct MessageCase
{
    CRMError error;
    QString message;
    int code;
};

TEST(CRMError, MessagesAndCodes)
{
    // Several messages are put together from values. Validation issues are joined by line breaks
    // in the order given, and an edit conflict turns field keys into labels, such as
    // "contact.rawValue" into "Kontakt: Wert". A failed save normally gets the general text; only
    // SQLite 13 and POSIX 28 get the one about a full disk, so domain and number have to be looked
    // at together. The code belongs to the kind and not to its details: the failed saves have 4
    // throughout.
    const MessageCase table[] = {
        {CRMError::validation({ValidationIssue::ClientNameMissing, ValidationIssue::ContactValueMissing}),
         u"Bitte einen Namen für den Kunden eingeben.\nEin neuer Kontakt hat eine Bezeichnung, aber "
         u"keinen Wert. Bitte Wert eintragen oder die Zeile entfernen."_s,
         0},
        {CRMError::corruptRecord(SyncEntityType::BookingIntake),
         u"Ein gespeicherter Datensatz (Termineingang) ist unvollständig. Es wurde nichts verändert."_s, 2},
        {CRMError::modelMisconfigured(u"PendingMutation"_s),
         u"Das Datenmodell ist fehlerhaft konfiguriert (PendingMutation)."_s, 3},
        {CRMError::saveFailed({u"SQLite"_s, 1570}),
         u"Speichern fehlgeschlagen. Die Änderungen wurden nicht gespeichert. (Fehlercode: SQLite 1570)"_s, 4},
        {CRMError::saveFailed({u"SQLite"_s, 13}),
         u"Speichern fehlgeschlagen: Auf dem Datenträger des Datenbankordners ist nicht genug "
         u"Speicherplatz frei. Es wurde nichts gespeichert. (Fehlercode: SQLite 13)"_s, 4},
        {CRMError::saveFailed({u"POSIX"_s, 28}),
         u"Speichern fehlgeschlagen: Auf dem Datenträger des Datenbankordners ist nicht genug "
         u"Speicherplatz frei. Es wurde nichts gespeichert. (Fehlercode: POSIX 28)"_s, 4},
        {CRMError::saveFailed({u"SQLite"_s, 778}),
         u"Speichern fehlgeschlagen. Die Änderungen wurden nicht gespeichert. (Fehlercode: SQLite 778)"_s, 4},
        {CRMError::editConflict(SyncEntityType::Client, {u"displayName"_s, u"contact.rawValue"_s}),
         u"Nicht gespeichert: Kunde wurde inzwischen an anderer Stelle geändert (Name, Kontakt: Wert). "
         u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. Bitte "
         u"prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die Änderung "
         u"erneut eintragen."_s,
         6},
        {CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s}),
         u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s, 9},
        {CRMError::shopInvalid({u"A."_s, u"B."_s}), u"A.\nB. Es wurde nichts gespeichert."_s, 11},
        {CRMError::recordDeleted(SyncEntityType::Pet),
         u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s, 12},
        {CRMError::trashNotAllowed(u"Der Kunde liegt im Papierkorb."_s),
         u"Der Kunde liegt im Papierkorb. Es wurde nichts verändert."_s, 13},
        {CRMError::corruptOutboxEntry(),
         u"Ein Eintrag der lokalen Änderungswarteschlange ist unvollständig."_s, 14},
        {CRMError::payloadEncodingFailed(),
         u"Die Änderung konnte nicht für die Warteschlange vorbereitet werden. Es wurde nichts gespeichert."_s,
         17},
        {CRMError::plain(CRMError::Kind::ShopNotEnabled),
         u"Der Shop ist auf diesem Gerät noch nicht freigeschaltet (der Server wird erst umgestellt, "
         u"wenn beide Geräte 1.8.0 verwenden). Es wurde nichts gespeichert."_s,
         24},
    };
    // The domain is the same for the whole table, so it is checked here instead of being repeated
    // in the rows.
    for (const MessageCase &row : table) {
        EXPECT_EQ(row.error.germanDescription(), row.message);
        EXPECT_EQ(row.error.code(), row.code);
        EXPECT_EQ(row.error.domain(), u"Tandor.CRMError"_s);
    }
}

TEST(CRMError, EqualityComparesValuesInOrder)
{
    // Two errors built separately are equal when kind and values are the same.
    EXPECT_EQ(CRMError::corruptRecord(SyncEntityType::Pet), CRMError::corruptRecord(SyncEntityType::Pet));
    // The same entity under another kind must not be equal.
    EXPECT_NE(CRMError::corruptRecord(SyncEntityType::Pet), CRMError::notFound(SyncEntityType::Pet));
    // The field names are compared as a list, not as a set: the same two names in reverse order
    // make a different error.
    EXPECT_NE(CRMError::editConflict(SyncEntityType::Pet, {u"name"_s, u"breed"_s}),
              CRMError::editConflict(SyncEntityType::Pet, {u"breed"_s, u"name"_s}));
}

} // namespace
