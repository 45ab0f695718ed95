/*
 * Pins the German sentence and the symbol of sync phases, the translation of client errors into
 * phases, and the equality of phases. Two tables feed parameterized tests, and they meet at the
 * codes: a client error is first reduced to a phase with a code such as invalid_response_502, and
 * the phase then turns that code into German words. The second table is compared through SyncPhase
 * equality, which the last test checks separately, so a fault in the equality would also blur the
 * results of that table.
 */
#include "engine/SyncPhase.h"

#include "EngineHarness.h"

#include "engine/client/SyncClientError.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One phase with the exact sentence and symbol name it must give. The texts are compared whole, so
// a changed dash, quotation mark or ellipsis fails the row.
struct PhaseRow
{
    SyncPhase phase;
    QString text;
    QString symbol;
};

class SyncPhaseTexts : public testing::TestWithParam<PhaseRow>
{
};

TEST_P(SyncPhaseTexts, SentenceAndSymbol)
{
    EXPECT_EQ(GetParam().phase.germanText(), GetParam().text);
    EXPECT_EQ(GetParam().phase.systemImage(), GetParam().symbol);
}

// 13:07 UTC is expected as 14:07, so the sentence shows a zone one hour ahead of UTC on that March
// day. The count 1234 is written without a group separator. Codes are treated in four ways:
// token_revoked and foreign_origin become German words in brackets, dataset_locked has no German
// wording and is appended after the sentence, server_trust_refused replaces the whole sentence,
// and invalid_response_502 is split so that its number appears as "Status 502". The text of a data
// error is placed in the brackets as it is, and the 500 of a server error is not shown.
INSTANTIATE_TEST_SUITE_P(
    AllPhases, SyncPhaseTexts,
    testing::Values(
        PhaseRow{SyncPhase::connected(u"Empfang"_s), u"Verbindung in Ordnung (Gerät „Empfang“)."_s, u"network"_s},
        PhaseRow{SyncPhase::synchronized(QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc())),
                 u"Synchronisiert (05.03.2026, 14:07)"_s, u"checkmark.circle"_s},
        PhaseRow{SyncPhase::localChanges(1), u"1 lokale Änderung(en) noch nicht übertragen."_s, u"arrow.up.circle"_s},
        PhaseRow{SyncPhase::localChanges(1234), u"1234 lokale Änderung(en) noch nicht übertragen."_s,
                 u"arrow.up.circle"_s},
        PhaseRow{SyncPhase::heldForServer(3),
                 u"3 Änderung(en) (Gruppen/Markierungen, Angaben zum Tier, Termineingang) warten, bis der "
                 u"Server sie freischaltet. Alles andere ist abgeglichen."_s,
                 u"clock.arrow.circlepath"_s},
        PhaseRow{SyncPhase::heldInTrash(2),
                 u"2 Änderung(en) an gelöschten Einträgen warten im Papierkorb (nach „Wiederherstellen“ "
                 u"werden sie übertragen, mit der endgültigen Löschung verworfen). Alles andere ist "
                 u"abgeglichen."_s,
                 u"trash"_s},
        PhaseRow{SyncPhase::conflict(2), u"2 Konflikt(e) – bitte entscheiden. Es wurde nichts überschrieben."_s,
                 u"exclamationmark.2"_s},
        PhaseRow{SyncPhase::dataError(u"3 Ereignis(se) nicht anwendbar"_s),
                 u"Datenfehler (3 Ereignis(se) nicht anwendbar). Lokale Daten bleiben erhalten."_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::authenticationRequired(u"token_revoked"_s),
                 u"Zugang erforderlich (Gerätezugang widerrufen). Lokale Daten und Änderungen bleiben erhalten."_s,
                 u"lock"_s},
        PhaseRow{SyncPhase::refused(u"foreign_origin"_s),
                 u"Vom Server abgelehnt (Antwort von einer fremden Adresse). Lokale Daten bleiben erhalten."_s,
                 u"exclamationmark.triangle"_s},
        // No code of the wire stands in a sentence where a German one is known.
        PhaseRow{SyncPhase::refused(u"invalid"_s),
                 u"Vom Server abgelehnt (ungültige Angaben). Lokale Daten bleiben erhalten."_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::refused(u"dataset_locked"_s),
                 u"Vom Server abgelehnt. Lokale Daten bleiben erhalten. Code des Servers: dataset_locked"_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::refused(u"server_trust_refused"_s),
                 u"Das Zertifikat des Servers passt nicht zu dem der Einladung. Es wurde nichts gesendet."_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::failed(u"invalid_response_502"_s),
                 u"Abgleich fehlgeschlagen (unerwartete Antwort des Servers, Status 502). Lokale Daten "
                 u"bleiben erhalten."_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::NotConfigured), u"Nicht eingerichtet – bitte Gerätezugang eingeben."_s,
                 u"network"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Idle), u"Bereit."_s, u"network"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Connecting), u"Verbindung wird hergestellt …"_s,
                 u"arrow.triangle.2.circlepath"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Sending), u"Änderungen werden gesendet …"_s,
                 u"arrow.triangle.2.circlepath"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Receiving), u"Änderungen werden empfangen …"_s,
                 u"arrow.triangle.2.circlepath"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Incomplete), u"Abgleich unvollständig – einige Änderungen warten noch."_s,
                 u"exclamationmark.triangle"_s},
        // Failed changes do not wait: they are named as failed.
        PhaseRow{SyncPhase::incomplete(2),
                 u"2 Änderung(en) hat der Server nicht angenommen – bitte unter „Fehlerhafte Änderungen“ "
                 u"erneut senden oder verwerfen. Lokale Daten bleiben erhalten."_s,
                 u"exclamationmark.triangle"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::Offline),
                 u"Keine Internetverbindung. Sie können mit dem lokal gespeicherten Datenstand weiterarbeiten."_s,
                 u"wifi.slash"_s},
        PhaseRow{SyncPhase::plain(SyncPhase::Kind::ServerUnavailable),
                 u"Keine Verbindung zum Server. Sie können mit dem lokal gespeicherten Datenstand "
                 u"weiterarbeiten. Änderungen werden nach erfolgreicher Verbindung abgeglichen."_s,
                 u"wifi.slash"_s},
        PhaseRow{SyncPhase::serverError(500),
                 u"Der Server meldet eine Störung (Wartung oder Überlastung). Sie können mit dem lokal "
                 u"gespeicherten Datenstand weiterarbeiten. Änderungen werden abgeglichen, sobald der "
                 u"Server wieder antwortet."_s,
                 u"wifi.slash"_s}));

// A client error and the phase it must become, payload included: the right kind with another code
// or status fails the row.
struct ClientErrorRow
{
    SyncClientError error;
    SyncPhase phase;
};

class SyncPhaseForClientError : public testing::TestWithParam<ClientErrorRow>
{
};

// The mapping is checked through equality and not through the sentence, since different codes can
// lead to sentences that look alike.
TEST_P(SyncPhaseForClientError, MapsToItsPhase)
{
    EXPECT_EQ(SyncPhase::forClientError(GetParam().error), GetParam().phase);
}

// Having no internet or losing the connection counts as Offline, whereas a timeout or a failed
// connection to the host counts as ServerUnavailable. Details the phase has no use for are
// dropped: serverUnavailable(503, 5.0) keeps the 503 but not the 5.0, and refused(409,
// dataset_locked) keeps the code but not the 409. Other codes are built: status 502 becomes
// invalid_response_502, and proof_mismatch gets the prefix server_identity_, which tells it apart
// from a refusal the server sent under the same word. Errors without a payload get a fixed code.
INSTANTIATE_TEST_SUITE_P(
    AllErrors, SyncPhaseForClientError,
    testing::Values(
        ClientErrorRow{SyncClientError::network(SyncURLError::notConnectedToInternet), SyncPhase::plain(SyncPhase::Kind::Offline)},
        ClientErrorRow{SyncClientError::network(SyncURLError::networkConnectionLost), SyncPhase::plain(SyncPhase::Kind::Offline)},
        ClientErrorRow{SyncClientError::network(SyncURLError::timedOut), SyncPhase::plain(SyncPhase::Kind::ServerUnavailable)},
        ClientErrorRow{SyncClientError::network(SyncURLError::cannotConnectToHost),
                       SyncPhase::plain(SyncPhase::Kind::ServerUnavailable)},
        ClientErrorRow{SyncClientError::serverUnavailable(503, 5.0), SyncPhase::serverError(503)},
        ClientErrorRow{SyncClientError::serverUnavailable(500, std::nullopt), SyncPhase::serverError(500)},
        ClientErrorRow{SyncClientError::unauthorized(u"token_revoked"_s),
                       SyncPhase::authenticationRequired(u"token_revoked"_s)},
        ClientErrorRow{SyncClientError::refused(409, u"dataset_locked"_s), SyncPhase::refused(u"dataset_locked"_s)},
        ClientErrorRow{SyncClientError::invalidResponse(502), SyncPhase::failed(u"invalid_response_502"_s)},
        ClientErrorRow{SyncClientError::productScopeRefused(u"shop_offered"_s), SyncPhase::refused(u"shop_offered"_s)},
        ClientErrorRow{SyncClientError::serverIdentityRejected(u"proof_mismatch"_s),
                       SyncPhase::refused(u"server_identity_proof_mismatch"_s)},
        ClientErrorRow{SyncClientError::protocolUnsupported(), SyncPhase::failed(u"protocol_unsupported"_s)},
        ClientErrorRow{SyncClientError::payloadTooLarge(), SyncPhase::failed(u"payload_too_large"_s)},
        ClientErrorRow{SyncClientError::foreignOrigin(), SyncPhase::refused(u"foreign_origin"_s)},
        ClientErrorRow{SyncClientError::serverTrustRefused(), SyncPhase::refused(u"server_trust_refused"_s)}));

// Equality has to cover both the kind and its payload, because the tables above rely on it to
// notice a wrong code or number.
TEST(SyncPhase, EqualOnlyForTheSameCaseAndPayload)
{
    EXPECT_EQ(SyncPhase::connected(u"Empfang"_s), SyncPhase::connected(u"Empfang"_s));
    // The same text under two kinds must differ, so comparing the payload alone would not be
    // enough.
    EXPECT_NE(SyncPhase::connected(u"x"_s), SyncPhase::refused(u"x"_s));
    EXPECT_NE(SyncPhase::localChanges(1), SyncPhase::localChanges(2));
    // A default-constructed phase is Idle, which is therefore also what a phase holds before
    // anything has been assigned to it.
    EXPECT_EQ(SyncPhase::plain(SyncPhase::Kind::Idle), SyncPhase());
    // A count of zero is the same as no count: incomplete(0) equals the plain kind, so it is not a
    // separate phase claiming that zero changes have failed.
    EXPECT_EQ(SyncPhase::incomplete(0), SyncPhase::plain(SyncPhase::Kind::Incomplete));
    // The same holds for a status of 0, which stands for a server that gave no status at all.
    EXPECT_EQ(SyncPhase::serverError(0), SyncPhase::plain(SyncPhase::Kind::ServerUnavailable));
}

} // namespace
