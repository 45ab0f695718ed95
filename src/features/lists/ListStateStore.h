#pragma once

#include "domain/lists/ListFilter.h"
#include "domain/lists/SavedListView.h"
#include "domain/navigation/SidebarSection.h"
#include "domain/statistics/StatisticsFilter.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <array>
#include <optional>

struct StoreDisplayInfo;
class UserDefaults;

/**
 * The list state of one open store that outlives a restart: the three list filters, the
 * statistics filter, pinned groups, saved views and the visit table's columns, kept as one JSON
 * document under "kvcrm.ui." and the store's key. Also the section a pre-filtered list may
 * return to, which is never stored.
 *
 * Every setter stores the value and schedules one write of the whole document; writes within a
 * short moment are merged, and flush() (called on close) writes at once. Signals fire only when
 * a value really changed. A document that is partly unreadable keeps what can be read, is
 * copied aside, and is reported once through takeLoadNotice(). Main thread only.
 */
class ListStateStore : public QObject
{
    Q_OBJECT

public:
    /** How long writes wait for more changes to merge with. */
    static constexpr int writeDelayMs = 300;

    /** Without `defaults` nothing is read or written: the state lives as long as the object. */
    ListStateStore(const QString &storeKey, UserDefaults *defaults, QObject *parent = nullptr);
    /** Writes what is pending. */
    ~ListStateStore() override;

    /**
     * The store's own key: the environment's raw name, ".", and the first 6 bytes of the
     * SHA-256 digest of the location's UTF-8 bytes as 12 lower-case hex digits.
     */
    static QString storeKey(const StoreDisplayInfo &info);
    /** For the store's environment: the test environment keeps nothing. */
    static bool persistsFor(const StoreDisplayInfo &info);
    /** "kvcrm.ui." and the store key. */
    const QString &key() const { return m_key; }

    const ListFilter &clients() const { return filter(ListKind::Clients); }
    const ListFilter &pets() const { return filter(ListKind::Pets); }
    const ListFilter &visits() const { return filter(ListKind::Visits); }
    const ListFilter &filter(ListKind kind) const { return m_filters[size_t(kind)]; }
    void setFilter(ListKind kind, const ListFilter &filter);

    const StatisticsFilter &statistics() const { return m_statistics; }
    void setStatistics(const StatisticsFilter &filter);

    /** Tag group ids in pinning order. */
    const QList<QUuid> &pinnedGroups() const { return m_pinnedGroups; }
    void setPinnedGroups(const QList<QUuid> &groups);
    /** Appends an unpinned id, removes a pinned one; the others keep their order. */
    void togglePin(const QUuid &groupID);

    /** In the order they were saved. */
    const QList<SavedListView> &savedViews() const { return m_savedViews; }
    void setSavedViews(const QList<SavedListView> &views);
    /** The current filter of that list under the trimmed name; a blank name saves nothing. */
    void saveView(const QString &name, ListKind kind);
    void deleteView(const QUuid &id);

    /** The visit table's column layout, opaque here. */
    const std::optional<QByteArray> &visitColumns() const { return m_visitColumns; }
    void setVisitColumns(const std::optional<QByteArray> &columns);

    std::optional<SidebarSection> returnSection() const { return m_returnSection; }
    void setReturnSection(std::optional<SidebarSection> section);

    /** Writes the document now when a write is pending; false when it could not be written. */
    bool flush();
    /**
     * "Einige gespeicherte Listenansichten konnten nicht gelesen werden und wurden
     * übersprungen." when the stored document was partly unreadable, until taken once.
     */
    std::optional<QString> takeLoadNotice();
    /** The document as it is stored: compact JSON. */
    QByteArray encodedDocument() const;

Q_SIGNALS:
    void filterChanged(ListKind kind);
    void statisticsChanged();
    void pinnedGroupsChanged();
    void savedViewsChanged();
    void visitColumnsChanged();
    void returnSectionChanged();
    /** A write failed; the message is German and says the list settings were not kept. */
    void writeFailed(const QString &message);

private:
    void schedulePersist();
    // Every write is stored; the answer says whether observers need telling.
    template <typename T>
    bool storeValue(T &field, const T &value)
    {
        const bool changed = field != value;
        field = value;
        schedulePersist();
        return changed;
    }
    // Encodes and syncs; false when the settings file could not be written.
    bool writeDocument();
    void load();
    // Each reads one member, keeps what reads and answers whether all of it did.
    bool loadPinnedGroups(const JSONValue *member);
    bool loadSavedViews(const JSONValue *member);
    bool loadVisitColumns(const JSONValue *member);
    void keepUnreadable(const QByteArray &document);

    struct EncodedView
    {
        SavedListView view;
        QByteArray json;
    };

    QString m_key;
    QString m_storeKey;
    UserDefaults *m_defaults;
    QTimer m_writeTimer;
    // Indexed by ListKind.
    std::array<ListFilter, 3> m_filters;
    StatisticsFilter m_statistics = StatisticsFilter::initial();
    QList<QUuid> m_pinnedGroups;
    QList<SavedListView> m_savedViews;
    std::optional<QByteArray> m_visitColumns;
    std::optional<SidebarSection> m_returnSection;
    std::optional<QString> m_loadNotice;
    bool m_writePending = false;
    // By id, from the last encoding; reused while the view is unchanged.
    mutable QHash<QUuid, EncodedView> m_encodedViews;
};
