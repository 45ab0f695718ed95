#pragma once

#include "base/error/TandorError.h"
#include "domain/sync/StoreEnvironment.h"
#include "persistence/errors/ErrorSummary.h"

#include <QtCore/QString>

#include <optional>

/**
 * Every refusal of the store lookup, the preflight and the persistence controller, each with
 * a German message saying what was not done. The code is the kind's position from 0.
 */
class PersistenceError : public TandorError
{
public:
    enum class Kind {
        StoreDirectoryUnavailable,
        StoreOpenFailed,
        EnvironmentMismatch,
        MetadataSetupFailed,
        ModelNotFound,
        ProductionStoreNotEnabled,
        UnsupportedStoreVersion,
        StoreNotAvailableInThisApp,
        ProductionStoreMissing,
        /** Another running instance holds the store's folder. */
        StoreInUse,
        /** The store's folder or file may not be written. */
        StoreWriteProtected,
    };

    static PersistenceError storeDirectoryUnavailable(ErrorSummary summary);
    static PersistenceError storeOpenFailed(ErrorSummary summary);
    static PersistenceError environmentMismatch(StoreEnvironment expected, QString found);
    static PersistenceError metadataSetupFailed(ErrorSummary summary);
    static PersistenceError modelNotFound() { return PersistenceError(Kind::ModelNotFound); }
    static PersistenceError productionStoreNotEnabled()
    {
        return PersistenceError(Kind::ProductionStoreNotEnabled);
    }
    static PersistenceError unsupportedStoreVersion()
    {
        return PersistenceError(Kind::UnsupportedStoreVersion);
    }
    static PersistenceError storeNotAvailableInThisApp()
    {
        return PersistenceError(Kind::StoreNotAvailableInThisApp);
    }
    static PersistenceError productionStoreMissing()
    {
        return PersistenceError(Kind::ProductionStoreMissing);
    }
    static PersistenceError storeInUse() { return PersistenceError(Kind::StoreInUse); }
    static PersistenceError storeWriteProtected(QString folder);

    Kind kind() const { return m_kind; }
    /** Set for the kinds that wrap an underlying failure. */
    const std::optional<ErrorSummary> &summary() const { return m_summary; }
    /** Set for EnvironmentMismatch. */
    std::optional<StoreEnvironment> expected() const { return m_expected; }
    /** The environment text found in the store (EnvironmentMismatch), as stored; the folder of StoreWriteProtected. */
    const QString &found() const { return m_found; }

    /** Case name and values, for the log. */
    QString description() const;

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override { return int(m_kind); }

    friend bool operator==(const PersistenceError &a, const PersistenceError &b)
    {
        return a.m_kind == b.m_kind && a.m_summary == b.m_summary
            && a.m_expected == b.m_expected && a.m_found == b.m_found;
    }

private:
    explicit PersistenceError(Kind kind) : m_kind(kind) {}
    static PersistenceError withSummary(Kind kind, ErrorSummary summary);

    Kind m_kind;
    std::optional<ErrorSummary> m_summary;
    std::optional<StoreEnvironment> m_expected;
    QString m_found;
};
