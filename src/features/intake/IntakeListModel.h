#pragma once

#include "domain/intake/IntakeOverview.h"
#include "domain/lists/RowList.h"
#include "domain/navigation/DetailRoute.h"
#include "features/intake/IntakeFilter.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CRMRepository;
class IntakeRowListModel;
class MainNavigation;

/**
 * The booking intake list ("Termineingang") without widgets: the overview of every taken-over
 * booking, one section of it narrowed by the filter, the counts of the section picker, the
 * state picker's entries, the message when no row shows, the selection and the row menu with
 * what it does.
 *
 * The overview is read once per repository revision and only while the list is shown; the
 * revisions of one sync burst make one read, in the next turn of the event loop. A filter change
 * only picks the loaded items again, in the overview's order. A failed read keeps the rows of
 * the last good one under its message. Main thread only.
 */
class IntakeListModel : public QObject
{
    Q_OBJECT

public:
    using RouteAction = std::function<void(const DetailRoute &)>;

    /** Shown over the list instead of rows. */
    struct EmptyState
    {
        QString title;
        QString symbolName;
        QString description;

        friend bool operator==(const EmptyState &, const EmptyState &) = default;
    };

    /**
     * navigation is the main window's, when the list is in one; without it the selection is
     * the model's own. Without `now` the clock reads the system time.
     */
    IntakeListModel(CRMRepository &repository, MainNavigation *navigation, SalonDayClock::Now now = {},
                    QObject *parent = nullptr);
    ~IntakeListModel() override;

    CRMRepository &repository() const { return m_repository; }
    /** The rows for the view. */
    IntakeRowListModel &rowsModel() const { return *m_rowsModel; }
    /** Where "In neuem Fenster öffnen" goes; without one the entries do nothing. */
    void setOpenWindow(RouteAction openWindow) { m_openWindow = std::move(openWindow); }

    /** A shown list reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    const IntakeOverview &overview() const { return m_overview; }
    const IntakeFilter &filter() const { return m_filter; }
    void setFilter(const IntakeFilter &filter);
    /** The German message of the last failed read; none after a good one. */
    const std::optional<QString> &loadError() const { return m_loadError; }

    /** The loaded items the filter lets through, in the overview's order. */
    const RowList<IntakeListItem> &rows() const { return m_rows; }
    /** The raw state texts of every loaded item, each once, sorted. */
    const QStringList &states() const { return m_states; }
    /** "Zuordnen (3)": the count covers the whole section, whatever the filter. */
    QString sectionTitle(IntakeSection section) const;
    static QString sectionLabel(IntakeSection section);
    /** "Alle Zustände", the state picker's first entry. */
    static QString allStatesLabel();
    /** The state picker's label of a raw state text. */
    static QString stateLabel(const QString &rawState);
    /** The first that holds: the load error, no bookings, an empty section, no row passing. */
    std::optional<EmptyState> emptyState() const;

    std::optional<DetailRoute> selection() const;
    /** The list's selection binding: writing through it never clears. */
    void select(const DetailRoute &route);
    /** The shown row of a booking; -1 when none. */
    int rowOf(const QUuid &intakeID) const;
    /** The first loaded item of that booking, shown or not. */
    const IntakeListItem *item(const QUuid &intakeID) const;

    /** The row menu for the routes a context click covers; none unless one loaded booking. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes);
    /** Open, the linked cards the trash does not hide, and "Gesehen"; entries keep ids only. */
    QList<MenuEntry> contextMenu(const QUuid &intakeID);
    /** "Gesehen": stores the acknowledgement; a refusal becomes the menu failure. */
    void acknowledge(const QUuid &intakeID);
    /** Selects the booking and shows the linked card stacked above its intake card. */
    void open(const QUuid &intakeID, const DetailRoute &route);

    /** The failed menu action's message, for the "Nicht gespeichert" alert. */
    const std::optional<QString> &menuFailure() const { return m_menuFailure; }
    void dismissMenuFailure();

Q_SIGNALS:
    /** Rows, counts, states or the empty state changed. */
    void changed();
    void selectionChanged();
    void menuFailureChanged();

private:
    void revisionChanged();
    void setOverview(IntakeOverview overview);
    void recompute();
    QList<MenuEntry> linkedCardItems(const QString &title, const DetailRoute &route, const QUuid &intakeID);
    void setMenuFailure(const QString &message);

    CRMRepository &m_repository;
    QPointer<MainNavigation> m_navigation;
    SalonDayClock *m_clock;
    IntakeRowListModel *m_rowsModel;
    RouteAction m_openWindow;

    IntakeOverview m_overview;
    /** The overview's items, shared with the rows picked from them. */
    std::shared_ptr<const RowSource<IntakeListItem>> m_items;
    /** Each booking's first place among the items. */
    QHash<QUuid, int> m_positions;
    std::array<int, allIntakeSections.size()> m_sectionCounts{};
    QStringList m_states;
    IntakeFilter m_filter;
    RowList<IntakeListItem> m_rows;

    std::optional<QString> m_loadError;
    std::optional<QString> m_menuFailure;
    std::optional<DetailRoute> m_ownSelection;
    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
    bool m_reloadScheduled = false;
};
