#pragma once

#include "domain/trash/TrashListItem.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <optional>

class CRMRepository;
class TrashSyncState;

/**
 * The trash page without widgets: the listed entries as rows of text, the load state and the
 * restore with its failure. Reads once per repository revision, and only while shown; a page
 * shown again after a change reads anew. The date lines follow the clock once a minute.
 */
class TrashPageModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    /** Without a clock the rows read the current time. */
    TrashPageModel(CRMRepository &repository, const TrashSyncState &sync, Clock clock = {},
                   QObject *parent = nullptr);

    struct Row
    {
        QUuid entryID;
        QString symbolName;
        QString title;
        QString summary;
        QString dates;
        QString idLine;
        std::optional<QString> ownerHint;
        QString restoreHelp;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /** The rows of the last good load, texts as of the last reading of the clock. */
    const QList<Row> &rows() const { return m_rows; }
    /** Set while the last load failed; the rows of the load before stay. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** "Der Papierkorb ist leer." only after a good load without rows. */
    bool showsEmptyState() const { return !m_loadError && m_items.isEmpty(); }
    /** The last failed restore, for the "Nicht wiederhergestellt" alert. */
    const std::optional<QString> &failure() const { return m_failure; }

    /** A shown page reads when the revision moved since its last good load. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    bool hasServer() const;
    void reload();
    void restore(const QUuid &entryID);
    void dismissFailure();
    /** Reads the clock and makes the rows' texts again; once a minute while shown. */
    void refreshDates();
    const QTimer &minuteTimer() const { return m_minuteTimer; }

    static QString summary(const TrashListItem &item);
    /** Without a server nothing purges the trash and nothing waits for a transfer. */
    static QString dates(const TrashListItem &item, const QDateTime &now, bool hasServer);
    static QString symbolName(TrashRootType root);
    static QString emptyText();
    static QString footerText(bool hasServer);
    static QString failureTitle();

Q_SIGNALS:
    /** Rows, load error or empty state changed. */
    void rowsChanged();
    void failureChanged();

private:
    void revisionChanged();
    void makeRows();

    CRMRepository &m_repository;
    const TrashSyncState &m_sync;
    Clock m_clock;
    QList<TrashListItem> m_items;
    QList<Row> m_rows;
    std::optional<QString> m_loadError;
    std::optional<QString> m_failure;
    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
    QTimer m_minuteTimer;
};
