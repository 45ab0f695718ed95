#pragma once

#include "base/thread/SerialRead.h"
#include "domain/history/ChangeHistoryEntry.h"
#include "domain/history/ChangeHistoryFilter.h"
#include "engine/client/ChangeHistoryPageSource.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class ChangeHistoryEngine;
class CRMRepository;
class SyncCancelHandle;

/**
 * The state behind the change history: this device's unconfirmed changes, read from the
 * repository (from a store on disk on a connection of its own, off the GUI thread, one read at
 * a time), and the server's confirmed history of all devices, paged through the engine's
 * history client; the filter and the entries that pass it, and the devices of the loaded
 * pages. Main thread only. Outstanding requests are cancelled when the model goes; a read
 * still running is let go of.
 */
class ChangeHistoryModel : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    static constexpr int pageSize = 200;
    /** The most pages one loadAll() asks for beyond the first. */
    static constexpr int loadAllRounds = 100;

    class ServerState
    {
    public:
        enum class Kind { Unavailable, Failed, Idle, Loading, Loaded };

        static ServerState unavailable(QString text) { return {Kind::Unavailable, std::move(text)}; }
        static ServerState failed(QString text) { return {Kind::Failed, std::move(text)}; }
        static ServerState of(Kind kind) { return {kind, {}}; }

        Kind kind() const { return m_kind; }
        /** Why the server side cannot be used, or why the last request failed. */
        const QString &text() const { return m_text; }

        friend bool operator==(const ServerState &, const ServerState &) = default;

    private:
        ServerState(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

        Kind m_kind;
        QString m_text;
    };

    struct Device
    {
        QString id;
        QString text;

        friend bool operator==(const Device &, const Device &) = default;
    };

    /** Without an engine only the local side shows. Loads nothing yet. */
    ChangeHistoryModel(CRMRepository &repository, std::unique_ptr<ChangeHistoryEngine> engine,
                       Now now = {}, QObject *parent = nullptr);
    ~ChangeHistoryModel() override;

    static QString noEngineText();
    static QString noSessionText();
    static QString noHistoryText();
    static QString sessionLostText();

    CRMRepository &repository() const { return m_repository; }
    ChangeHistoryEngine *engine() const { return m_engine.get(); }

    const QList<ChangeHistoryEntry> &serverEntries() const { return m_serverEntries; }
    const QList<ChangeHistoryEntry> &localEntries() const { return m_localEntries; }
    const ServerState &serverState() const { return m_serverState; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingAll() const { return m_isLoadingAll; }
    /** An older page is on its way; loadMore() waits for it. */
    bool isLoadingPage() const { return m_pageRequest != nullptr; }
    const QList<Device> &devices() const { return m_devices; }
    const std::optional<QString> &localError() const { return m_localError; }
    /** A read of the local side is under way; the entries read before stay until it answers. */
    bool isReadingLocal() const { return m_localReading; }
    /** The first read of the local side is under way: nothing of it is shown yet. */
    bool isLoadingLocal() const { return m_localReading && !m_localReadOnce; }
    const ChangeHistoryFilter &filter() const { return m_filter; }

    /** The device label and " (dieses Gerät)", or "Dieses Gerät" without one. */
    QString thisDeviceText() const;

    /** Positions in localEntries() and serverEntries() of the entries the filter keeps, in order. */
    const QList<qsizetype> &visibleLocal() const { return m_visibleLocal; }
    const QList<qsizetype> &visibleServer() const { return m_visibleServer; }

    /** An active new filter loads every page. */
    void setFilter(const ChangeHistoryFilter &filter);
    void setSearch(const QString &search);

    /**
     * Reads the local side, after the read under way if there is one, and asks for the newest
     * page; an answer to an earlier call is dropped.
     */
    void reload();
    /** Asks for the next older page while the last one was loaded and says there are more. */
    void loadMore();
    /** Asks for older pages one after another, at most loadAllRounds times. */
    void loadAll();
    /** A sync pass, then reload(). */
    void syncAndReload();
    /** While hidden, saves only mark the local side stale; it is read when shown again. */
    void setShown(bool shown);

Q_SIGNALS:
    /** State, counts, flags, devices or local error changed. */
    void stateChanged();
    /** The entries that pass the filter changed; `appended` when only server entries were added at the end. */
    void visibleChanged(bool appended);

private:
    /** Started by m_localReads only. */
    void readLocal();
    /** A read's answer; lets the next read start. */
    void takeLocal(std::optional<QList<ChangeHistoryEntry>> entries, const std::exception_ptr &failure);
    void showLocal(std::optional<QList<ChangeHistoryEntry>> entries, const std::exception_ptr &failure);
    void setReadingLocal(bool reading);
    void scheduleLocalRead();
    void setServerState(ServerState state);
    void setHasMore(bool hasMore);
    void setLoadingAll(bool loading);
    void setLocalError(std::optional<QString> error);
    void cancelRequests();
    /** The page's entries appended, or in place of all for the first page, and its devices merged. */
    void applyPage(const ChangeHistoryPage &page, bool first);
    void applyFailure(const ChangeHistoryClientError &error);
    void continueLoadAll();
    void refilter();
    void filterServerFrom(qsizetype first);
    QList<qsizetype> passing(const QList<ChangeHistoryEntry> &entries, qsizetype first) const;

    CRMRepository &m_repository;
    std::unique_ptr<ChangeHistoryEngine> m_engine;
    Now m_now;

    QList<ChangeHistoryEntry> m_serverEntries;
    QList<ChangeHistoryEntry> m_localEntries;
    ServerState m_serverState = ServerState::of(ServerState::Kind::Idle);
    bool m_hasMore = false;
    bool m_isLoadingAll = false;
    QList<Device> m_devices;
    std::optional<QString> m_localError;
    ChangeHistoryFilter m_filter;
    std::optional<qint64> m_nextBefore;
    int m_generation = 0;
    int m_loadAllRound = 0;
    QList<qsizetype> m_visibleLocal;
    QList<qsizetype> m_visibleServer;
    std::shared_ptr<SyncCancelHandle> m_firstRequest;
    std::shared_ptr<SyncCancelHandle> m_pageRequest;
    bool m_localReadQueued = false;
    SerialRead m_localReads;
    bool m_localReading = false;
    bool m_localReadOnce = false;
    bool m_shown = true;
    bool m_localStale = false;
};
