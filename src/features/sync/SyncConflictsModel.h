#pragma once

#include "engine/ledger/SyncConflictRecord.h"
#include "engine/ledger/SyncFailedOperation.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class SyncEngine;

/**
 * The open sync conflicts and the failed operations of the engine's store, and the user's
 * decision on each: a conflict is settled, a failed operation sent again or let go. Read once per
 * repository revision: the many commits of a sync pass are merged into one read per turn of
 * the event loop. A failed read keeps the list it showed and says why.
 */
class SyncConflictsModel : public QObject
{
    Q_OBJECT

public:
    explicit SyncConflictsModel(SyncEngine &engine, QObject *parent = nullptr);
    ~SyncConflictsModel() override;

    /** A failed operation with the record it concerns, as the sheet lists it. */
    struct FailedOperation
    {
        SyncFailedOperation operation;
        /** The client, pet and visit as this store names them; empty when it knows none. */
        QString record;
        /** The record it waits for, named the same way; empty when it waits for none. */
        QString waitingFor;

        friend bool operator==(const FailedOperation &, const FailedOperation &) = default;
    };

    const QList<SyncConflictRecord> &conflicts() const { return m_conflicts; }
    /** Outside the shop, in outbox order. */
    const QList<FailedOperation> &failedOperations() const { return m_failed; }
    /** The German text of the last failed read or settlement, until one succeeds. */
    const std::optional<QString> &message() const { return m_message; }
    /** The conflict of that id as last read, or null. */
    const SyncConflictRecord *conflict(const QUuid &conflictID) const;

    void reload();
    /**
     * Settles the conflict. On success the counters follow at once, the list is read again and
     * a visible sync pass starts, so a kept local version is sent without waiting.
     */
    void resolve(const QUuid &conflictID, bool keepLocal);
    /** "Erneut senden": the operation goes out again unchanged, in a visible pass started now. */
    void retryFailed(const QUuid &operationID);
    /**
     * "Verwerfen": the operation is let go and nothing more is sent for it; the fields it changed
     * take the server's values where this store knows them, and later changes of the record no
     * longer wait behind it. A record the server never had stays here, unsent.
     */
    void discardFailed(const QUuid &operationID);

    /** The German label of a payload field; a name outside the table is shown as it is. */
    static QString label(const QString &fieldName);
    /** A duration in minutes gets its hours and minutes added; every other value stays. */
    static QString value(const QString &fieldName, const QString &text);
    /** Kind, the id's first four characters and the server revision. */
    static QString header(const SyncConflictRecord &conflict);
    /** When it was found and what keeping the local version does. */
    static QString footer(const SyncConflictRecord &conflict);

    /** The German reason of a failed operation's error code, e.g. "invalid:displayName". */
    static QString errorText(const QString &code);
    /** The reason of a change that waits for the record named `name`. */
    static QString waitingText(const QString &name);
    /** Kind and the id's first four characters, like a conflict's header. */
    static QString header(const SyncFailedOperation &operation);
    /** "Neu angelegt", or the German labels of the fields the operation changed. */
    static QString changeText(const SyncFailedOperation &operation);
    /** When it failed and what the two actions do, for a record the server has or never had. */
    static QString footer(const SyncFailedOperation &operation);

Q_SIGNALS:
    /** The list or the message changed. */
    void changed();

private:
    void scheduleReload();
    /** Runs a decision of the ledger; true when it wrote, else the message says why. */
    bool decide(const std::function<bool()> &decision);
    /** After a decision: counters at once, the list again, and a visible pass. */
    void decided();

    SyncEngine &m_engine;
    QList<SyncConflictRecord> m_conflicts;
    QList<FailedOperation> m_failed;
    std::optional<QString> m_message;
    std::optional<qint64> m_loadedRevision;
    bool m_reloadScheduled = false;
};
