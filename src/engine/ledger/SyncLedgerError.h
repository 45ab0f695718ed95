#pragma once

#include "base/error/TandorError.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QString>

#include <optional>

/**
 * The error of the sync ledger and of the snapshot applier: the local sync bookkeeping does
 * not fit the server, the store or the data that arrived. It has no German sentence of its
 * own; logs and the sync phase carry its reason code, and a screen shows the general fallback
 * with the domain "Tandor.SyncLedgerError" and the case's position as code. The commit path
 * passes it through unchanged.
 */
class SyncLedgerError : public TandorError
{
public:
    // Declaration order gives the codes.
    enum class Kind {
        UnknownEntityType,
        InvalidSnapshot,
        ParentMissing,
        ExcludedEntityType,
        SourceKeyTaken,
        StoreChanged,
        InstanceChanged,
        DeviceChanged,
        EnvironmentNotAllowed,
        ServerEnvironmentMismatch,
        OriginChanged,
        ConflictNotFound,
        ConflictAlreadyResolved,
        KeepLocalNotPossible,
    };

    /** `type` is the text the server sent, not one of the sixteen kinds. */
    static SyncLedgerError unknownEntityType(QString type)
    {
        return named(Kind::UnknownEntityType, std::move(type));
    }
    static SyncLedgerError invalidSnapshot(SyncEntityType type)
    {
        return typed(Kind::InvalidSnapshot, type);
    }
    static SyncLedgerError parentMissing(SyncEntityType type)
    {
        return typed(Kind::ParentMissing, type);
    }
    /** `type` is the raw entity type, e.g. "shopSale". */
    static SyncLedgerError excludedEntityType(QString type)
    {
        return named(Kind::ExcludedEntityType, std::move(type));
    }
    /** For the cases without a value; those with one have their own factories. */
    static SyncLedgerError plain(Kind kind);
    static SyncLedgerError storeChanged() { return plain(Kind::StoreChanged); }
    static SyncLedgerError environmentNotAllowed() { return plain(Kind::EnvironmentNotAllowed); }

    Kind kind() const { return m_kind; }
    /** The entity type text of unknownEntityType and excludedEntityType. */
    const QString &text() const { return m_text; }
    /** The kind of invalidSnapshot and parentMissing. */
    std::optional<SyncEntityType> entity() const { return m_entity; }

    /** A fixed snake-case text per case, whatever the payload; what logs and the inbox keep. */
    QString reasonCode() const;

    QString domain() const override;
    int code() const override { return static_cast<int>(m_kind); }

    friend bool operator==(const SyncLedgerError &a, const SyncLedgerError &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_entity == b.m_entity;
    }

private:
    explicit SyncLedgerError(Kind kind) : m_kind(kind) {}
    static SyncLedgerError named(Kind kind, QString type);
    static SyncLedgerError typed(Kind kind, SyncEntityType type);

    Kind m_kind;
    QString m_text;
    std::optional<SyncEntityType> m_entity;
};
