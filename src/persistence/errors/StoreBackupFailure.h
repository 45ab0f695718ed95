#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

#include <optional>

/** Why a backup was not made or not confirmed; each case with its German message. */
class StoreBackupFailure : public TandorError
{
public:
    enum class Kind {
        BackupExists,
        VerificationFailed,
        StoreMissing,
        RestoreTargetMissing,
        BackupInsideStoreFolder,
        /** The backup's disk or the user's quota has no room for the copy. */
        DiskFull,
        /** The backup folder or its parent may not be written. */
        FolderNotWritable,
        /** The backup chosen for a restore, or its copy, is not a whole store of this model. */
        RestoreFailed,
        /** The folder given for a restore is not one of the backup root's own folders. */
        BackupOutsideRoot,
        /** The backup root exists but its folders cannot be listed. */
        FolderUnreadable,
        /**
         * A restore could neither put the copy in place nor the store folder back: the store
         * lies whole in the aside folder, and there is no store where it belongs.
         */
        StoreSetAside,
    };

    static StoreBackupFailure backupExists(QString folderName)
    {
        return StoreBackupFailure(Kind::BackupExists, std::move(folderName));
    }
    /** `reason` is the German reason shown in brackets. */
    static StoreBackupFailure verificationFailed(QString reason)
    {
        return StoreBackupFailure(Kind::VerificationFailed, std::move(reason));
    }
    static StoreBackupFailure storeMissing() { return StoreBackupFailure(Kind::StoreMissing); }
    static StoreBackupFailure restoreTargetMissing()
    {
        return StoreBackupFailure(Kind::RestoreTargetMissing);
    }
    static StoreBackupFailure backupInsideStoreFolder()
    {
        return StoreBackupFailure(Kind::BackupInsideStoreFolder);
    }
    static StoreBackupFailure diskFull() { return StoreBackupFailure(Kind::DiskFull); }
    static StoreBackupFailure folderNotWritable()
    {
        return StoreBackupFailure(Kind::FolderNotWritable);
    }
    /** `reason` is the German reason shown in brackets. */
    static StoreBackupFailure restoreFailed(QString reason)
    {
        return StoreBackupFailure(Kind::RestoreFailed, std::move(reason));
    }
    static StoreBackupFailure backupOutsideRoot()
    {
        return StoreBackupFailure(Kind::BackupOutsideRoot);
    }

    /** `reason` is the German reason shown in brackets. */
    static StoreBackupFailure folderUnreadable(QString reason)
    {
        return StoreBackupFailure(Kind::FolderUnreadable, std::move(reason));
    }

    /** `folder` is the aside folder holding the store folder. */
    static StoreBackupFailure storeSetAside(QString folder)
    {
        return StoreBackupFailure(Kind::StoreSetAside, std::move(folder));
    }

    Kind kind() const { return m_kind; }
    /** The folder name of BackupExists, the folder of StoreSetAside, else the reason. */
    const QString &value() const { return m_value; }

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
    int code() const override { return int(m_kind); }

    friend bool operator==(const StoreBackupFailure &a, const StoreBackupFailure &b)
    {
        return a.m_kind == b.m_kind && a.m_value == b.m_value;
    }

private:
    explicit StoreBackupFailure(Kind kind, QString value = {})
        : m_kind(kind), m_value(std::move(value))
    {
    }

    Kind m_kind;
    QString m_value;
};
