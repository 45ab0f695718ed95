/*
 * Checks the texts and the state behind the list of sync conflicts and failed changes. The first
 * tests call static functions of the model with plain values and compare the German wording
 * exactly, so a changed word or separator fails them. The fixture tests write conflicts and failed
 * operations into a store, build a model on the shared engine, act on it and then compare its
 * lists, its message and the engine's counters. Several steps run events first, because passes and
 * reloads may start from the event loop rather than inside the call.
 */
#include "features/sync/SyncConflictsModel.h"

#include "features/sync/SyncConflictsListModel.h"

#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "repositories/CRMRepository.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/ledger/SyncLedgerError.h"

#include "ConflictsFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

struct ConflictValueRow
{
    // Becomes the suffix of the test's name, so it has to be unique among the rows and made of
    // characters GoogleTest accepts there, which rules out blanks and hyphens.
    const char *name;
    QString field;
    QString text;
    QString shown;
};

class SyncConflictsValue : public testing::TestWithParam<ConflictValueRow>
{
};

// Gets the expected refusal from the same function that words errors for the user. The tests that
// use it therefore check which error was reported, not how it is phrased.
QString conflictsDeclined(SyncLedgerError::Kind kind)
{
    return UserFacingMessage::text(SyncLedgerError::plain(kind));
}

} // namespace

TEST(SyncConflictsLabel, NamesKnownFieldsInGermanAndOthersAsTheyAre)
{
    // The lookup is exact and case-sensitive: "displayName" becomes "Name", while "DisplayName"
    // comes back as it went in. A field without a label, such as "weightGrams", is shown under its
    // raw name instead of being left out.
    const std::pair<QString, QString> cases[] = {
        {u"displayName"_s, u"Name"_s},
        {u"rawValue"_s, u"Kontakt"_s},
        {u"visitNote"_s, u"Notiz zum Besuch"_s},
        {u"durationMinutes"_s, u"Dauer (Min.)"_s},
        {u"durationSourceText"_s, u"Dauer (Original)"_s},
        {u"clipperBlades"_s, u"Scherköpfe"_s},
        {u"weightGrams"_s, u"weightGrams"_s},
        {u"DisplayName"_s, u"DisplayName"_s},
    };
    for (const auto &[field, label] : cases)
        EXPECT_EQ(SyncConflictsModel::label(field), label) << field.toStdString();
}

TEST_P(SyncConflictsValue, AddsHoursAndMinutesToWholeDurationsOnly)
{
    const ConflictValueRow &row = GetParam();
    EXPECT_EQ(SyncConflictsModel::value(row.field, row.text), row.shown);
}

// The stored text stays in front unchanged and the bracket is only added when the whole text is an
// integer that fits 64 bits. 90 gives 1 hour and 30 minutes; 60 drops the minutes and 45 drops the
// hours. For -90 one minus sign stands before the hours and covers both parts. The largest value,
// 9223372036854775807, divides into 153722867280912930 hours with 7 minutes left; one more no
// longer fits and stays bare, as do decimals, leading blanks and a lone sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncConflictsValue,
    testing::Values(
        ConflictValueRow{"ninety", u"durationMinutes"_s, u"90"_s, u"90 (1 Std. 30 Min.)"_s},
        ConflictValueRow{"wholeHour", u"durationMinutes"_s, u"60"_s, u"60 (1 Std.)"_s},
        ConflictValueRow{"plusSign", u"durationMinutes"_s, u"+45"_s, u"+45 (45 Min.)"_s},
        ConflictValueRow{"negative", u"durationMinutes"_s, u"-90"_s, u"-90 (-1 Std. 30 Min.)"_s},
        ConflictValueRow{"largest", u"durationMinutes"_s, u"9223372036854775807"_s,
                         u"9223372036854775807 (153.722.867.280.912.930 Std. 7 Min.)"_s},
        ConflictValueRow{"outOfRange", u"durationMinutes"_s, u"9223372036854775808"_s,
                         u"9223372036854775808"_s},
        ConflictValueRow{"decimal", u"durationMinutes"_s, u"90.0"_s, u"90.0"_s},
        ConflictValueRow{"blanks", u"durationMinutes"_s, u" 90"_s, u" 90"_s},
        ConflictValueRow{"signOnly", u"durationMinutes"_s, u"-"_s, u"-"_s},
        ConflictValueRow{"missing", u"durationMinutes"_s, u"\u2013"_s, u"\u2013"_s},
        ConflictValueRow{"sourceText", u"durationSourceText"_s, u"90"_s, u"90"_s},
        ConflictValueRow{"otherField", u"amountCents"_s, u"90"_s, u"90"_s}),
    [](const testing::TestParamInfo<ConflictValueRow> &param) { return std::string(param.param.name); });

TEST(SyncConflictsText, HeaderNamesKindRecordAndRevisionFooterTheTimeFound)
{
    SyncConflictRecord conflict;
    conflict.entityType = SyncEntityType::Pet;
    conflict.entityID = QUuid(u"abcd1234-0000-4000-8000-000000000001"_s);
    conflict.serverRevision = 1234567;
    // 13:07 UTC is expected as 14:07, so the time has to be shown in a zone one hour ahead of UTC
    // on this date. The day lies before European summer time begins; a later date could shift the
    // expected hour.
    conflict.detectedAt = QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc());

    // The short number is the first four digits of the ID in capitals, abcd1234 giving ABCD. The
    // revision is written without thousands separators, unlike the hours in the duration texts.
    EXPECT_EQ(SyncConflictsModel::header(conflict), u"Tier · Nr. ABCD · Serverstand 1234567"_s);
    EXPECT_EQ(SyncConflictsModel::footer(conflict),
              u"Erkannt: 05.03.2026, 14:07. „Lokale Fassung behalten“ sendet eine neue Änderung, "
              u"die erneut geprüft wird; ändert jemand den Datensatz inzwischen wieder, erscheint "
              u"ein neuer Konflikt."_s);
}

TEST(SyncConflictsText, AFailedChangeSaysWhyItFailedAndWhatItChanged)
{
    // A code is read as a reason, then optionally a colon and a field. "invalid:displayName"
    // yields the worded reason plus the field's label; "too_long:weightGrams" has neither wording
    // nor label, so both appear raw. An empty reason with a field names the field alone. For
    // "parent_not_taken" the part after the colon is a record reference and must not turn up as a
    // field.
    const std::pair<QString, QString> reasons[] = {
        {u""_s, u"Vom Server abgelehnt, ohne Angabe eines Grundes."_s},
        {u"no_base_revision"_s, u"Nicht gesendet: Der Server kennt diesen Eintrag noch nicht."_s},
        {u"local_only"_s, u"Nur auf diesem Computer"_s},
        {u"invalid:displayName"_s, u"Vom Server abgelehnt: ungültige Angaben, Feld „Name“."_s},
        {u"too_long:weightGrams"_s, u"Vom Server abgelehnt, Feld „weightGrams“. Angabe des Servers: too_long"_s},
        {u"forbidden"_s, u"Vom Server abgelehnt: keine Berechtigung."_s},
        {u"dataset_locked"_s, u"Vom Server abgelehnt. Angabe des Servers: dataset_locked"_s},
        {u":displayName"_s, u"Vom Server abgelehnt, Feld „Name“."_s},
        {u"parent_missing"_s,
         u"Nicht übernommen: Der Server hat den Eintrag nicht mehr, zu dem diese Änderung gehört."_s},
        {u"parent_not_taken:client/ABCD1234-0000-4000-8000-000000000001"_s,
         u"Nicht gesendet: Wartet auf einen Eintrag, den der Server nicht angenommen hat."_s},
        {u"corrupt_outbox_entry"_s,
         u"Nicht gesendet: Die gespeicherte Änderung ist beschädigt und lässt sich nicht lesen."_s},
    };
    for (const auto &[code, text] : reasons)
        EXPECT_EQ(SyncConflictsModel::errorText(code), text) << code.toStdString();

    // One operation is altered step by step below, so each expectation rests on the assignments
    // before it. It begins as an update whose payload is an empty object: no changed field can be
    // named, and the change text says it is not readable.
    SyncFailedOperation operation{QUuid(u"abcd1234-0000-4000-8000-000000000001"_s),
                                  SyncEntityType::Pet, QUuid(u"abcd1234-0000-4000-8000-000000000001"_s),
                                  u"update"_s, u"invalid"_s,
                                  QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc()),
                                  "{}", std::nullopt};
    EXPECT_EQ(SyncConflictsModel::header(operation), u"Tier · Nr. ABCD · nicht übertragen"_s);
    EXPECT_EQ(SyncConflictsModel::changeText(operation), u"nicht lesbar"_s);
    EXPECT_EQ(SyncConflictsModel::footer(operation),
              u"Fehlgeschlagen: 05.03.2026, 14:07. „Erneut senden“ schickt dieselbe Änderung noch "
              u"einmal. „Verwerfen“ gibt sie auf und setzt die darin geänderten Felder auf den "
              u"Stand des Servers zurück; ist dieser hier nicht bekannt, sendet es sie mit ihrem "
              u"jetzigen Wert neu. Spätere Änderungen und die anderer Geräte bleiben erhalten."_s);
    const QString failedAt = u"Fehlgeschlagen: 05.03.2026, 14:07. "_s;
    // Shared ending for entries the server does not have. Discarding cannot return them to a
    // server state, so the text says they stay on this computer, in contrast to the update footer
    // above.
    const QString unsent = u"„Verwerfen“ gibt sie auf; der Eintrag und was daran hängt bleiben "
                           u"nur auf diesem Computer und werden nicht gesendet."_s;
    // Still an update, but the server does not know the record. Sending again therefore promises
    // the whole entry, not just the change.
    operation.errorCode = u"no_base_revision"_s;
    EXPECT_EQ(SyncConflictsModel::footer(operation),
              failedAt + u"„Erneut senden“ schickt den Eintrag noch einmal ganz, mit dieser Änderung. "_s
                  + unsent);
    // For a create the payload is not consulted for field names: the same empty object that was
    // unreadable as an update now reads as newly created.
    operation.operation = u"create"_s;
    operation.errorCode = u"invalid"_s;
    EXPECT_EQ(SyncConflictsModel::changeText(operation), u"Neu angelegt"_s);
    EXPECT_EQ(SyncConflictsModel::footer(operation),
              failedAt + u"„Erneut senden“ schickt dieselbe Änderung noch einmal. "_s + unsent);
    // Waiting for another entry takes precedence over the plain create wording, though operation
    // and error code are unchanged. Only the sentence about sending again differs; the ending
    // stays.
    operation.waitingFor = SyncFailedOperation::Waiting{SyncEntityType::Client, QUuid::createUuid(), {}};
    EXPECT_EQ(SyncConflictsModel::footer(operation),
              failedAt + u"„Erneut senden“ schickt sie noch einmal, zusammen mit dem Eintrag, auf den "
                         u"sie wartet. "_s + unsent);
    EXPECT_EQ(SyncConflictsModel::waitingText(u"Kunde: Anna Berg"_s),
              u"Nicht gesendet: Wartet auf einen Eintrag, den der Server nicht angenommen hat "
              u"(Kunde: Anna Berg)."_s);
}

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class SyncConflictsModelTest : public ConflictsFixture
{
};

TEST_F(SyncConflictsModelTest, ListsConflictsAndFailedChangesApartTheLatterWithRecordChangeAndReason)
{
    const QUuid conflict = addClientConflict(u"Carla"_s, u"Karla"_s);
    const QUuid edit = addFailedClientChange(u"Anna"_s, u"Anna Berger"_s, u"invalid:displayName"_s);
    // Without an error code the reason falls back to the sentence for a rejection with no cause
    // given. The last argument, false, makes this a change that is listed as newly created rather
    // than as an edit.
    const QUuid create = addFailedClientChange(u"Bernd"_s, u"Bernd Kurz"_s, QString(), false);

    SyncConflictsModel model(engine);
    SyncConflictsListModel conflicts(model, SyncConflictsListModel::Part::Conflicts);
    SyncConflictsListModel list(model, SyncConflictsListModel::Part::FailedChanges);
    // Watches the list model for breaches of Qt's item model rules and aborts the run on the first
    // one, so it has to exist before the list is used.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.failedOperations().size(), 2);
    ASSERT_EQ(conflicts.rowCount(), 1);
    EXPECT_EQ(conflicts.rowOfConflict(conflict), 0);
    ASSERT_EQ(list.rowCount(), 2);
    // Both lists draw on one model, yet an ID from the other part is not found here and gives -1.
    EXPECT_EQ(list.rowOfConflict(conflict), -1);
    // Finds the row by operation ID, so the expectations do not depend on the order in which
    // failed changes are listed.
    const auto lines = [&](const QUuid &operationID) {
        const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(list.index(list.rowOfID(operationID)));
        EXPECT_TRUE(row && row->isFailed());
        QStringList texts;
        for (const SyncConflictsListModel::Line &line : row->lines)
            texts.append(line.label + u": "_s + line.text);
        return texts;
    };
    EXPECT_EQ(lines(edit), (QStringList{u"Eintrag: Kunde: Anna Berger"_s, u"Änderung: Name"_s,
                                        u"Fehler: Vom Server abgelehnt: ungültige Angaben, Feld „Name“."_s}));
    EXPECT_EQ(lines(create), (QStringList{u"Eintrag: Kunde: Bernd Kurz"_s, u"Änderung: Neu angelegt"_s,
                                          u"Fehler: Vom Server abgelehnt, ohne Angabe eines Grundes."_s}));
}

TEST_F(SyncConflictsModelTest, ARetriedOrDiscardedChangeLeavesTheListTheCountersFollowAndAPassStarts)
{
    const QUuid retried = addFailedClientChange(u"Anna"_s, u"Anna Berger"_s, u"invalid:displayName"_s);
    const QUuid discarded = addFailedClientChange(u"Bernd"_s, u"Bernd Kurz"_s, u"forbidden"_s);
    // Brings the counters up to the two stored failures. The loop below never refreshes them
    // itself, so any change there has to come from the model's own calls.
    engine.refreshCounts();
    ASSERT_EQ(engine.counts().failed, 2);
    SyncConflictsModel model(engine);

    // The last value is the number of failures left after the step: two at the start, one after
    // the retry, none after the discard. A retried change stops counting as failed at once, before
    // it has been sent.
    for (const auto &[operationID, retry, left] : {std::tuple{retried, true, 1}, std::tuple{discarded, false, 0}}) {
        retry ? model.retryFailed(operationID) : model.discardFailed(operationID);
        EXPECT_EQ(engine.counts().failed, left);
        EXPECT_EQ(model.failedOperations().size(), left);
        EXPECT_FALSE(model.message().has_value());
        // Gives a queued start the chance to run before the engine is asked about it.
        QCoreApplication::processEvents();
        EXPECT_TRUE(engine.isRunning());
        // The pass has to end before the next round, or that round would see this pass still
        // running and prove nothing.
        awaitPass();
    }
    // The discarded rename went back to the server's name, so only the retry was sent.
    EXPECT_EQ(harness.received(u"/api/v1/push"_s).size(), 1);

    // A row read before a pass dealt with it: nothing happens, and the user is told.
    model.retryFailed(retried);
    EXPECT_EQ(model.message(), u"Die Änderung ist nicht mehr fehlgeschlagen. Es wurde nichts geändert."_s);
    // Without this a pass that was wrongly queued would not have started yet, and the check below
    // would hold for the wrong reason.
    QCoreApplication::processEvents();
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(SyncConflictsModelTest, ListsTheOpenConflictsWithTheirDifferingFields)
{
    const QUuid conflictID = addClientConflict(u"Anna Berger"_s, u"Anna Berger-Klein"_s);

    SyncConflictsModel model(engine);

    ASSERT_EQ(model.conflicts().size(), 1);
    EXPECT_EQ(model.conflicts().first().id, conflictID);
    // The first value is the local one and the second the server's, in the same order as the
    // arguments of the helper that stored the conflict.
    EXPECT_EQ(model.conflicts().first().fields,
              (QList<SyncConflictRecord::Field>{{u"displayName"_s, u"Anna Berger"_s, u"Anna Berger-Klein"_s}}));
    EXPECT_FALSE(model.message().has_value());
}

TEST_F(SyncConflictsModelTest, ASettledConflictLeavesTheCountersFollowAndAPassStarts)
{
    const QUuid settled = addClientConflict(u"Anna"_s, u"Anja"_s);
    const QUuid open = addImportBatchConflict();
    engine.refreshCounts();
    ASSERT_EQ(engine.counts().conflicts, 2);
    SyncConflictsModel model(engine);

    // False takes the server's version. The counter is checked before events run, so it has to be
    // up to date when the call returns.
    model.resolve(settled, false);

    EXPECT_EQ(engine.counts().conflicts, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.isRunning());
    ASSERT_EQ(model.conflicts().size(), 1);
    EXPECT_EQ(model.conflicts().first().id, open);
    EXPECT_FALSE(model.message().has_value());
    awaitPass();
    EXPECT_EQ(harness.received(u"/api/v1/session"_s).size(), 1);
}

TEST_F(SyncConflictsModelTest, ARefusedSettlementKeepsTheListAndSaysWhyUntilOneSucceeds)
{
    const QUuid client = addClientConflict(u"Anna"_s, u"Anja"_s);
    const QUuid batch = addImportBatchConflict();
    const QUuid settledElsewhere = addClientConflict(u"Bernd"_s, u"Berndt"_s);
    SyncConflictsModel model(engine);
    // Settles the conflict through a separate ledger, not through the model, so the model's own
    // attempt below meets one that is already resolved.
    SyncLedger(harness.store.repository).resolve(settledElsewhere, false);
    const QList<SyncConflictRecord> shown = model.conflicts();

    // One case for each refusal: an ID that was never stored, a conflict settled already, and an
    // import batch, for which keeping the local version is not possible although the conflict is
    // open.
    const struct
    {
        QUuid conflictID;
        bool keepLocal;
        SyncLedgerError::Kind kind;
    } refusals[] = {
        {QUuid::createUuid(), false, SyncLedgerError::Kind::ConflictNotFound},
        {settledElsewhere, true, SyncLedgerError::Kind::ConflictAlreadyResolved},
        {batch, true, SyncLedgerError::Kind::KeepLocalNotPossible},
    };
    for (const auto &refusal : refusals) {
        model.resolve(refusal.conflictID, refusal.keepLocal);
        EXPECT_EQ(model.message(), conflictsDeclined(refusal.kind));
        // A refusal leaves the list exactly as it was and starts no pass, so the user can still
        // choose differently for the same row.
        EXPECT_EQ(model.conflicts(), shown);
        EXPECT_FALSE(engine.isRunning());
    }

    model.resolve(client, false);
    EXPECT_FALSE(model.message().has_value());
    // Of three conflicts one was settled elsewhere and one just now, which leaves the batch.
    // Success also clears the message of the last refusal.
    EXPECT_EQ(model.conflicts().size(), 1);
}

TEST_F(SyncConflictsModelTest, CommitsElsewhereReloadOnceAfterTheBurst)
{
    SyncConflictsModel model(engine);
    ASSERT_TRUE(model.conflicts().isEmpty());
    // Attached after the model is built, so the first load is not counted.
    QSignalSpy changed(&model, &SyncConflictsModel::changed);

    addClientConflict(u"Anna"_s, u"Anja"_s);
    harness.commitChange();
    harness.commitChange();
    // The new conflict and both further commits happen before events run, so they have to be
    // merged into a single reload with a single signal.
    QCoreApplication::processEvents();

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.conflicts().size(), 1);
}
