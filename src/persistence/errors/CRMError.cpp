/*
 * Builds the repository's error values and turns them into German messages. A factory sets the
 * kind and the payload fields that kind needs, while plain() covers the kinds without a payload.
 * germanDescription() later reads the same fields back by kind, so a factory and its switch case
 * have to agree on which field holds what. wrap() sits at the catching end of a write: it lets
 * errors that already have their own wording through and folds the rest into SaveFailed, keeping
 * only the ErrorSummary.
 */
#include "persistence/errors/CRMError.h"

#include "base/app/AppIdentity.h"
#include "domain/history/EditFieldLabel.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace {

// Relies on the order of the enum, where CorruptOutboxEntry is the first kind without a value:
// StoreClosed at position 18 passes, RecordDeleted at 12 does not. A new kind that carries a value
// therefore has to go before CorruptOutboxEntry. Q_ASSERT does nothing in a build with
// QT_NO_DEBUG, where the kind is returned unchecked.
CRMError::Kind checkedPlain(CRMError::Kind kind)
{
    // A case with a value made without it would show a message with a hole.
    Q_ASSERT(kind >= CRMError::Kind::CorruptOutboxEntry);
    return kind;
}

} // namespace

CRMError CRMError::validation(QList<ValidationIssue> issues)
{
    // The constructor sets only the kind, and the factory fills in what belongs to it. Fields left
    // empty still take part in operator==, so two errors of one kind are equal only if their
    // payloads are too.
    CRMError error(Kind::Validation);
    error.m_issues = std::move(issues);
    return error;
}

CRMError CRMError::notFound(SyncEntityType entity)
{
    CRMError error(Kind::NotFound);
    error.m_entity = entity;
    return error;
}

CRMError CRMError::corruptRecord(SyncEntityType entity)
{
    CRMError error(Kind::CorruptRecord);
    error.m_entity = entity;
    return error;
}

CRMError CRMError::modelMisconfigured(QString entityName)
{
    CRMError error(Kind::ModelMisconfigured);
    error.m_text = std::move(entityName);
    return error;
}

CRMError CRMError::saveFailed(ErrorSummary summary)
{
    CRMError error(Kind::SaveFailed);
    error.m_summary = std::move(summary);
    return error;
}

CRMError CRMError::demoDataNotAllowed(StoreEnvironment environment)
{
    CRMError error(Kind::DemoDataNotAllowed);
    error.m_environment = environment;
    return error;
}

// Keeps the raw field names, so callers can still compare texts() with payload fields. They become
// German labels only in germanDescription(), which needs the entity set here to look them up.
CRMError CRMError::editConflict(SyncEntityType entity, QStringList fields)
{
    CRMError error(Kind::EditConflict);
    error.m_entity = entity;
    error.m_texts = std::move(fields);
    return error;
}

CRMError CRMError::importNotAllowed(StoreEnvironment environment)
{
    CRMError error(Kind::ImportNotAllowed);
    error.m_environment = environment;
    return error;
}

CRMError CRMError::importSourceUnreadable(QString reason)
{
    CRMError error(Kind::ImportSourceUnreadable);
    error.m_text = std::move(reason);
    return error;
}

CRMError CRMError::tagInvalid(QStringList texts)
{
    CRMError error(Kind::TagInvalid);
    error.m_texts = std::move(texts);
    return error;
}

CRMError CRMError::legacyBackfillNotAllowed(QString reason)
{
    CRMError error(Kind::LegacyBackfillNotAllowed);
    error.m_text = std::move(reason);
    return error;
}

CRMError CRMError::shopInvalid(QStringList texts)
{
    CRMError error(Kind::ShopInvalid);
    error.m_texts = std::move(texts);
    return error;
}

CRMError CRMError::recordDeleted(SyncEntityType entity)
{
    CRMError error(Kind::RecordDeleted);
    error.m_entity = entity;
    return error;
}

CRMError CRMError::trashNotAllowed(QString reason)
{
    CRMError error(Kind::TrashNotAllowed);
    error.m_text = std::move(reason);
    return error;
}

// Sorts the failure by rethrowing it and catching it by type. The handlers for CRMError and
// PersistenceError must stand before the one for TandorError, their base class, which would
// otherwise catch both and reduce them to a domain and code.
std::exception_ptr CRMError::wrap(const std::exception_ptr &error)
{
    // std::rethrow_exception must not be given a null pointer, so this case is answered first.
    // ErrorSummary::of gives "unknown" and 0 for it.
    if (!error)
        return std::make_exception_ptr(saveFailed(ErrorSummary::of(error)));
    try {
        std::rethrow_exception(error);
    } catch (const CRMError &) {
        // Hands back the pointer received instead of a copy of the caught object, so the payload
        // and the exact type reach the next handler unchanged.
        return error;
    } catch (const PersistenceError &) {
        return error;
    } catch (const TandorError &other) {
        // The ledger's error type lives above this layer; its domain names it.
        if (other.domain() == AppIdentity::applicationName + u".SyncLedgerError"_s)
            return error;
        // Only domain and code survive from here on; the other error's own German text is replaced
        // by the SaveFailed wording.
        return std::make_exception_ptr(saveFailed(ErrorSummary::of(other)));
    } catch (...) {
        // There is no typed reference to pass on here, so the pointer itself goes to
        // ErrorSummary::of, which rethrows it once more. A std::runtime_error ends up as
        // "std::runtime_error" with code 0, a thrown int as "unknown" with code 0.
        return std::make_exception_ptr(saveFailed(ErrorSummary::of(error)));
    }
}

CRMError CRMError::plain(Kind kind)
{
    return CRMError(checkedPlain(kind));
}

std::optional<QString> CRMError::germanDescription() const
{
    // Worked out once for the cases that name a record kind. It stays empty for kinds without an
    // entity, and their messages do not use it.
    const QString entityLabel = m_entity ? germanLabel(*m_entity) : QString();
    switch (m_kind) {
    case Kind::Validation:
        return germanText(m_issues);
    case Kind::NotFound:
        return entityLabel + u" wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;
    case Kind::CorruptRecord:
        return u"Ein gespeicherter Datensatz ("_s + entityLabel
            + u") ist unvollständig. Es wurde nichts verändert."_s;
    case Kind::ModelMisconfigured:
        return u"Das Datenmodell ist fehlerhaft konfiguriert ("_s + m_text + u")."_s;
    case Kind::SaveFailed: {
        const QString code = m_summary ? m_summary->text() : QString();
        // A full disk is told apart by domain and code because the original exception is gone by
        // now. Both wordings end with the same code text, for example "(Fehlercode: unknown 0)"
        // for a failure wrapped from a null pointer.
        if (m_summary && StoreError::meansDiskFull(m_summary->domain, m_summary->code)) {
            return u"Speichern fehlgeschlagen: Auf dem Datenträger des Datenbankordners ist nicht "
                   u"genug Speicherplatz frei. Es wurde nichts gespeichert. (Fehlercode: "_s
                + code + u')';
        }
        return u"Speichern fehlgeschlagen. Die Änderungen wurden nicht gespeichert. (Fehlercode: "_s
            + code + u')';
    }
    case Kind::DemoDataNotAllowed:
        return u"Demo-Daten sind in dieser Datenbank nicht erlaubt."_s;
    case Kind::EditConflict: {
        QStringList labels;
        // The labels keep the order of the fields given to editConflict(). Two fields appear as
        // "A, B" inside the brackets.
        for (const QString &field : m_texts)
            labels.append(EditFieldLabel::german(field, *m_entity));
        return u"Nicht gespeichert: "_s + entityLabel
            + u" wurde inzwischen an anderer Stelle geändert ("_s + labels.join(u", "_s) + u"). "_s
            + u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "_s
            + u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und "
              u"die Änderung erneut eintragen."_s;
    }
    case Kind::ImportNotAllowed:
        return u"Der Import ist nur in der Datenbank „Importprüfung“ möglich. In der "
               u"Entwicklungsdatenbank wird nichts importiert."_s;
    case Kind::ImportSourceUnreadable:
        return u"Die Exportdatei konnte nicht gelesen werden: "_s + m_text;
    case Kind::TagInvalid:
    // The texts are full sentences from the caller, one per line. The closing sentence follows the
    // last one on its line, so "A" and "B" give "A", a line break, then "B Es wurde nichts
    // gespeichert."
    case Kind::ShopInvalid:
        return m_texts.join(u'\n') + u" Es wurde nichts gespeichert."_s;
    case Kind::LegacyBackfillNotAllowed:
        return m_text + u" Es wurde nichts übernommen."_s;
    case Kind::RecordDeleted:
        return entityLabel + u" wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s;
    case Kind::TrashNotAllowed:
        return m_text + u" Es wurde nichts verändert."_s;
    case Kind::CorruptOutboxEntry:
        return u"Ein Eintrag der lokalen Änderungswarteschlange ist unvollständig."_s;
    case Kind::StoreMetadataMissing:
        return u"Die Verwaltungsdaten der lokalen Datenbank fehlen. Es wurde nichts gespeichert."_s;
    case Kind::UnexpectedPendingChanges:
        return u"Interner Zustand unklar – die Änderung wurde sicherheitshalber nicht "
               u"gespeichert. Bitte erneut versuchen."_s;
    case Kind::PayloadEncodingFailed:
        return u"Die Änderung konnte nicht für die Warteschlange vorbereitet werden. Es wurde "
               u"nichts gespeichert."_s;
    case Kind::StoreClosed:
        return u"Die lokale Datenbank ist geschlossen."_s;
    case Kind::ImportNothingToApply:
        return u"Es gibt nichts zu übernehmen: Alle Datensätze dieses Exports sind bereits importiert."_s;
    case Kind::ImportStoreContainsDemoData:
        return u"Diese Datenbank enthält Demo-Daten. Echte Daten werden nicht dazu importiert."_s;
    case Kind::ImportPlanOutdated:
        return u"Die Datenbank wurde seit der Vorschau verändert. Bitte die Vorschau neu "
               u"berechnen. Es wurde nichts gespeichert."_s;
    case Kind::ImportDuplicate:
        return u"Ein Besuch aus derselben Quelle ist bereits vorhanden. Es wurde nichts gespeichert."_s;
    case Kind::ImportSourceChanged:
        return u"Die Exportdatei hat sich seit der Vorschau verändert. Bitte die Datei neu "
               u"auswählen. Es wurde nichts gespeichert."_s;
    case Kind::ShopNotEnabled:
        return u"Der Shop ist auf diesem Gerät noch nicht freigeschaltet (der Server wird erst "
               u"umgestellt, wenn beide Geräte 1.8.0 verwenden). Es wurde nichts gespeichert."_s;
    case Kind::DecisionStillTransferring:
        return u"Die vorige Entscheidung zu dieser Buchung wird noch übertragen. Bitte warten, "
               u"bis sie beim Server angekommen ist."_s;
    }
    // Reached only by a value outside the enum, since each kind returns above. Leaving out a
    // default label lets the compiler warn when a new kind has no message.
    return QString();
}

QString CRMError::domain() const
{
    return AppIdentity::applicationName + u".CRMError"_s;
}
