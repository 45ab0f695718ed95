/*
 * Builds the ledger's errors and turns each kind into the fixed text that logs keep, with the
 * payload set once at construction and left out of the reason code.
 */
#include "engine/ledger/SyncLedgerError.h"

#include "base/app/AppIdentity.h"

#include <QtCore/QtGlobal>

using namespace Qt::StringLiterals;

// Serves the two kinds that carry a raw text; entity() stays empty, and an empty text is kept as
// it is.
SyncLedgerError SyncLedgerError::named(Kind kind, QString type)
{
    SyncLedgerError error(kind);
    error.m_text = std::move(type);
    return error;
}

SyncLedgerError SyncLedgerError::typed(Kind kind, SyncEntityType type)
{
    SyncLedgerError error(kind);
    error.m_entity = type;
    return error;
}

SyncLedgerError SyncLedgerError::plain(Kind kind)
{
    // These four carry a text or an entity type, which plain would leave empty; a new kind with a
    // payload belongs in this list too.
    Q_ASSERT(kind != Kind::UnknownEntityType && kind != Kind::InvalidSnapshot
             && kind != Kind::ParentMissing && kind != Kind::ExcludedEntityType);
    return SyncLedgerError(kind);
}

QString SyncLedgerError::reasonCode() const
{
    // Without a default label, the compiler can warn when a new kind has no code here.
    switch (m_kind) {
    case Kind::UnknownEntityType:
        return u"unknown_entity_type"_s;
    case Kind::InvalidSnapshot:
        return u"invalid_snapshot"_s;
    case Kind::ParentMissing:
        return u"parent_missing"_s;
    case Kind::ExcludedEntityType:
        // The server and the parked events know shop refusals by this name.
        return u"shop_excluded"_s;
    case Kind::SourceKeyTaken:
        return u"source_key_taken"_s;
    case Kind::StoreChanged:
        return u"store_changed"_s;
    case Kind::InstanceChanged:
        return u"instance_changed"_s;
    case Kind::DeviceChanged:
        return u"device_changed"_s;
    case Kind::EnvironmentNotAllowed:
        return u"environment_not_allowed"_s;
    case Kind::ServerEnvironmentMismatch:
        return u"server_environment_mismatch"_s;
    case Kind::OriginChanged:
        return u"origin_changed"_s;
    case Kind::ConflictNotFound:
        return u"conflict_not_found"_s;
    case Kind::ConflictAlreadyResolved:
        return u"conflict_already_resolved"_s;
    case Kind::KeepLocalNotPossible:
        return u"keep_local_not_possible"_s;
    }
    // Reached only if m_kind holds none of the declared values.
    return {};
}

// The same for every kind, so code() tells them apart: StoreChanged, sixth in the enum, gives 5.
QString SyncLedgerError::domain() const
{
    // The commit path recognises the ledger's errors by this domain.
    return AppIdentity::applicationName + u".SyncLedgerError"_s;
}
