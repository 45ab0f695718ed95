#pragma once

#include "sync/engine/ledger/SyncConflictRecord.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class SyncEngine;

/**
 * The open sync conflicts of the engine's store and the user's decision on each. Read once per
 * repository revision: the many commits of a sync pass are merged into one read per turn of
 * the event loop. A failed read keeps the list it showed and says why.
 */
class SyncConflictsModel : public QObject
{
    Q_OBJECT

public:
    explicit SyncConflictsModel(SyncEngine &engine, QObject *parent = nullptr);
    ~SyncConflictsModel() override;

    const QList<SyncConflictRecord> &conflicts() const { return m_conflicts; }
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

    /** The German label of a payload field; a name outside the table is shown as it is. */
    static QString label(const QString &fieldName);
    /** A duration in minutes gets its hours and minutes added; every other value stays. */
    static QString value(const QString &fieldName, const QString &text);
    /** Kind, the id's first four characters and the server revision. */
    static QString header(const SyncConflictRecord &conflict);
    /** When it was found and what keeping the local version does. */
    static QString footer(const SyncConflictRecord &conflict);

Q_SIGNALS:
    /** The list or the message changed. */
    void changed();

private:
    void scheduleReload();

    SyncEngine &m_engine;
    QList<SyncConflictRecord> m_conflicts;
    std::optional<QString> m_message;
    std::optional<qint64> m_loadedRevision;
    bool m_reloadScheduled = false;
};
