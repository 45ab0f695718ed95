#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

/** What the screens show of the sync engine's state. */
struct SyncStatusSnapshot
{
    /** The phase as a German sentence, for example "Bereit.". */
    QString phaseText;
    /** The phase's symbol name, for example "network". */
    QString phaseSymbol;
    /** Absent until a first complete sync. */
    std::optional<QDateTime> lastCompletedSyncAt;
    qint64 pending = 0;
    qint64 failed = 0;
    qint64 conflicts = 0;
    qint64 parkedEvents = 0;

    friend bool operator==(const SyncStatusSnapshot &, const SyncStatusSnapshot &) = default;
};

/**
 * The sync engine's state as the screens read it; screens never start a sync through it.
 * Without an engine for the open store there is no status and the figures are local only.
 */
class SyncStatusSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** None while the store has no sync engine. */
    virtual std::optional<SyncStatusSnapshot> status() const = 0;

    /** The source of a store without a sync engine; lives as long as the program. */
    static SyncStatusSource &localOnly();

Q_SIGNALS:
    /** The phase, the last complete sync or a count changed. */
    void changed();
};
