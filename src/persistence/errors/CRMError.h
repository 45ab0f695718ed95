#pragma once

#include "base/error/TandorError.h"
#include "domain/sync/StoreEnvironment.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/values/ValidationIssue.h"
#include "persistence/errors/ErrorSummary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <optional>

/**
 * The error of the repository and of every store write, each case with its German message.
 * It lives in the store layer because the entity mappings and the outbox writer below the
 * repository raise it too. The domain is "Tandor.CRMError", the code the case's position.
 */
class CRMError : public TandorError
{
public:
    // Cases with a value first, then those without; the order gives the codes.
    enum class Kind {
        Validation,
        NotFound,
        CorruptRecord,
        ModelMisconfigured,
        SaveFailed,
        DemoDataNotAllowed,
        EditConflict,
        ImportNotAllowed,
        ImportSourceUnreadable,
        TagInvalid,
        LegacyBackfillNotAllowed,
        ShopInvalid,
        RecordDeleted,
        TrashNotAllowed,
        CorruptOutboxEntry,
        StoreMetadataMissing,
        UnexpectedPendingChanges,
        PayloadEncodingFailed,
        StoreClosed,
        ImportNothingToApply,
        ImportStoreContainsDemoData,
        ImportPlanOutdated,
        ImportDuplicate,
        ImportSourceChanged,
        ShopNotEnabled,
        /** A decision on a booking while its previous one still waits to be sent. */
        DecisionStillTransferring,
    };

    static CRMError validation(QList<ValidationIssue> issues);
    static CRMError notFound(SyncEntityType entity);
    /** A stored row lacks a value it must have or holds a text that cannot be read. */
    static CRMError corruptRecord(SyncEntityType entity);
    /** A newly inserted object is not of its entity's class. */
    static CRMError modelMisconfigured(QString entityName);
    static CRMError saveFailed(ErrorSummary summary);
    static CRMError demoDataNotAllowed(StoreEnvironment environment);
    /** `fields` are payload field names, in the order they are shown. */
    static CRMError editConflict(SyncEntityType entity, QStringList fields);
    static CRMError importNotAllowed(StoreEnvironment environment);
    static CRMError importSourceUnreadable(QString reason);
    static CRMError tagInvalid(QStringList texts);
    static CRMError legacyBackfillNotAllowed(QString reason);
    static CRMError shopInvalid(QStringList texts);
    static CRMError recordDeleted(SyncEntityType entity);
    static CRMError trashNotAllowed(QString reason);
    /**
     * What the commit path raises for a failure: a CRMError, a PersistenceError or a sync
     * ledger error (domain "Tandor.SyncLedgerError", a layer above this one) as it is; any
     * other error as saveFailed carrying that error's domain and code.
     */
    static std::exception_ptr wrap(const std::exception_ptr &error);

    /** For the cases without a value; the cases with one have their own factories. */
    static CRMError plain(Kind kind);
    static CRMError corruptOutboxEntry() { return plain(Kind::CorruptOutboxEntry); }
    static CRMError storeMetadataMissing() { return plain(Kind::StoreMetadataMissing); }
    static CRMError payloadEncodingFailed() { return plain(Kind::PayloadEncodingFailed); }
    static CRMError storeClosed() { return plain(Kind::StoreClosed); }

    Kind kind() const { return m_kind; }
    /** The kind of notFound, corruptRecord, editConflict and recordDeleted. */
    std::optional<SyncEntityType> entity() const { return m_entity; }
    const QList<ValidationIssue> &issues() const { return m_issues; }
    /** The texts of tagInvalid and shopInvalid, the fields of editConflict. */
    const QStringList &texts() const { return m_texts; }
    /** The entity name of modelMisconfigured, the reason of the cases that carry one. */
    const QString &text() const { return m_text; }
    std::optional<ErrorSummary> summary() const { return m_summary; }
    std::optional<StoreEnvironment> environment() const { return m_environment; }

    /** Present for every case. */
    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override { return static_cast<int>(m_kind); }

    friend bool operator==(const CRMError &a, const CRMError &b)
    {
        return a.m_kind == b.m_kind && a.m_entity == b.m_entity && a.m_issues == b.m_issues
            && a.m_texts == b.m_texts && a.m_text == b.m_text && a.m_summary == b.m_summary
            && a.m_environment == b.m_environment;
    }

private:
    explicit CRMError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<SyncEntityType> m_entity;
    QList<ValidationIssue> m_issues;
    QStringList m_texts;
    QString m_text;
    std::optional<ErrorSummary> m_summary;
    std::optional<StoreEnvironment> m_environment;
};
