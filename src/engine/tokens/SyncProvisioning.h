#pragma once

#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/StoreSelection.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <optional>

class UserDefaults;

/**
 * Takes a device token that was dropped as a file into the provisioning folder over once into
 * the sync engine, then deletes the file, or renames it aside when it cannot be deleted. A file
 * is read only when it is a small regular file of this user that no one else may read or write;
 * a file whose token was taken over before is never applied again, so a file left behind cannot
 * replace a newer token.
 */
class SyncProvisioning : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView folderName{"Provisioning"};
    static constexpr qint64 maxFileSize = 4 * 1024;
    /** Appended to a taken-over file that could not be deleted. */
    static constexpr QLatin1StringView takenOverSuffix{".uebernommen"};

    enum class Status {
        /** No file for this store, or none is read for its selection. */
        NotProvisioned,
        TakenOver,
        /** The file is unsafe, too large, unreadable or holds no well-formed token; it stays. */
        Refused,
        /** The engine could not take the token; the file stays for the next attempt. */
        NotConfigured,
        /** The file holds the token taken over before; it is deleted, not applied again. */
        AlreadyTakenOver,
        /** Another consume is still running. */
        Busy,
    };

    struct Outcome
    {
        Status status = Status::NotProvisioned;
        /** What to tell the user, in German; empty when there is nothing to tell. */
        QString problem;
    };

    /** Hands a token to the engine, which stores it and answers once, later. */
    /** No error when the token was taken; any error is told to the user in its own words. */
    using Configure = std::function<void(const QString &token,
                                         std::function<void(std::exception_ptr)>)>;
    /** Deletes a file; true when it is gone. */
    using RemoveFile = std::function<bool(const QString &path)>;
    /** Renames a file, replacing the target; true when it worked. */
    using RenameFile = std::function<bool(const QString &from, const QString &to)>;

    SyncProvisioning(UserDefaults &defaults, Configure configure, QObject *parent = nullptr);
    ~SyncProvisioning() override;

    /** The provisioning folder of a build flavour, only named; none without a user data folder. */
    static std::optional<QString> folder(AppFlavor flavor);
    /** "Geraet.token", "Profil-A.token" or "Profil-B.token"; empty for other selections. */
    static QString fileName(StoreSelection selection);

    /** Looks for the selection's file in `folder`; the outcome comes later from the event loop. */
    void consume(StoreSelection selection, const QString &folder, std::function<void(Outcome)> done);

    void setRemoveFile(RemoveFile removeFile) { m_removeFile = std::move(removeFile); }
    void setRenameFile(RenameFile renameFile) { m_renameFile = std::move(renameFile); }

private:
    void answerLater(std::function<void(Outcome)> done, Outcome outcome);
    QString removeProblem(const QString &path, const QString &fileName, bool applied) const;

    UserDefaults &m_defaults;
    Configure m_configure;
    RemoveFile m_removeFile;
    RenameFile m_renameFile;
    bool m_running = false;
};
