/*
 * Checks the German messages of PersistenceError, its equality, and the short summary taken from a
 * StoreError. The messages are compared in full through a table of errors and texts. ErrorSummary,
 * a domain with a code, links the parts: factory functions take one, and messages such as "SQLite
 * 256" print it.
 */
#include "persistence/errors/PersistenceError.h"
#include "persistence/store/StoreError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An error together with the complete text a user is to read for it.
struct MessageRow
{
    PersistenceError error;
    QString message;
};

TEST(PersistenceError, EveryKindHasItsGermanMessage)
{
    const ErrorSummary sqlite{u"SQLite"_s, 256};
    // For an environment mismatch the first argument is the expected environment and the second
    // the one found, while the message names them the other way round. An empty name found still
    // prints its quotation marks, and a negative code keeps its sign. The text for a store in use
    // is taken from StoreError, so the two classes cannot drift apart; the dereference relies on
    // StoreError having a message for that kind.
    const MessageRow rows[] = {
        {PersistenceError::storeDirectoryUnavailable({u"POSIX"_s, 13}),
         u"Der Ordner für die lokale Datenbank ist nicht verfügbar (POSIX 13)."_s},
        {PersistenceError::storeOpenFailed(sqlite),
         u"Die lokale Datenbank konnte nicht geöffnet werden (SQLite 256). Es wurde nichts "
         u"gelöscht oder ersetzt."_s},
        {PersistenceError::environmentMismatch(StoreEnvironment::ImportReview, u"production"_s),
         u"Die lokale Datenbank gehört zur Umgebung „production“, erwartet war „importReview“. "
         u"Sie wurde nicht verändert."_s},
        {PersistenceError::environmentMismatch(StoreEnvironment::Production, QString()),
         u"Die lokale Datenbank gehört zur Umgebung „“, erwartet war „production“. Sie wurde "
         u"nicht verändert."_s},
        {PersistenceError::metadataSetupFailed({u"X"_s, -7}),
         u"Die lokale Datenbank konnte nicht eingerichtet werden (X -7)."_s},
        {PersistenceError::modelNotFound(),
         u"Das Datenmodell der App wurde nicht gefunden. Die App-Installation ist "
         u"unvollständig."_s},
        {PersistenceError::productionStoreNotEnabled(),
         u"Die Produktivdatenbank kann nur in der Produktiv-App geöffnet werden, und die "
         u"Produktiv-App öffnet keine andere Datenbank."_s},
        {PersistenceError::unsupportedStoreVersion(),
         u"Die lokale Datenbank stammt aus einer unbekannten Version des Datenmodells. Sie wurde "
         u"nicht verändert und nicht migriert."_s},
        {PersistenceError::storeNotAvailableInThisApp(),
         u"Diese Datenbank kann in dieser App nicht geöffnet werden."_s},
        {PersistenceError::productionStoreMissing(),
         u"Die Produktivdatenbank wurde nicht gefunden. Es wurde keine neue, leere Datenbank "
         u"angelegt."_s},
        {PersistenceError::storeInUse(),
         *StoreError(StoreError::Kind::StoreInUse, QString()).germanDescription()},
        {PersistenceError::storeWriteProtected(u"/daten/Tandor"_s),
         u"Der Datenbankordner „/daten/Tandor“ ist schreibgeschützt. Die Datenbank wurde nicht "
         u"geöffnet, es wurde nichts verändert."_s},
    };
    // The description is printed with a failure to show which row it belongs to.
    for (const MessageRow &row : rows)
        EXPECT_EQ(row.error.germanDescription(), row.message) << row.error.description().toStdString();
}

TEST(PersistenceError, EqualityComparesKindAndEveryValue)
{
    using E = PersistenceError;
    EXPECT_EQ(E::storeOpenFailed({u"SQLite"_s, 1}), E::storeOpenFailed({u"SQLite"_s, 1}));
    EXPECT_NE(E::storeOpenFailed({u"SQLite"_s, 1}), E::storeOpenFailed({u"SQLite"_s, 2}));
    // Equal summaries are not enough: the kind has to match as well.
    EXPECT_NE(E::storeOpenFailed({u"SQLite"_s, 1}), E::metadataSetupFailed({u"SQLite"_s, 1}));
    // Both values of a mismatch count, so the found name and the expected environment are varied
    // one at a time.
    EXPECT_NE(E::environmentMismatch(StoreEnvironment::Test, u"a"_s),
              E::environmentMismatch(StoreEnvironment::Test, u"b"_s));
    EXPECT_NE(E::environmentMismatch(StoreEnvironment::Test, u"a"_s),
              E::environmentMismatch(StoreEnvironment::Production, u"a"_s));
}

TEST(PersistenceError, SummaryTakesDomainAndCodeOfTheFailure)
{
    // Only the domain and the number reach the summary; the text "not a database" is left behind.
    const StoreError failure = StoreError::sqlite(26, u"not a database"_s);
    EXPECT_EQ(ErrorSummary::of(failure), (ErrorSummary{u"SQLite"_s, 26}));
}

} // namespace
