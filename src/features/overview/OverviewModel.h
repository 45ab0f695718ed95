#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/VisitRowModel.h"
#include "domain/statistics/StatisticsResult.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/statistics/KPITile.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;
class DatasetPageLoader;
class ListStateStore;
class MainNavigation;
class SidebarSection;
enum class ListKind;
struct ListFilter;

/**
 * The start page without widgets: this month's figures, the newest visits and the cards with an
 * important flag, all worked out once per read of a new revision or a new salon day and only
 * while the page is shown; and the page's ways into the lists. Main thread only.
 */
class OverviewModel : public QObject
{
    Q_OBJECT

public:
    /** The key-figure tiles, in page order. */
    enum class Tile { Completed, Revenue, Tips, ClientsAndPets };
    /** The shortcuts, in page order; the last one only while a card has an important flag. */
    enum class Shortcut { AllClients, Dogs, Cats, VisitsThisWeek, UndatedVisits, Statistics, ImportantFlags };

    struct ShortcutItem
    {
        Shortcut shortcut;
        QString title;
        QString symbolName;

        friend bool operator==(const ShortcutItem &, const ShortcutItem &) = default;
    };

    static constexpr qsizetype recentVisitLimit = 8;

    /** listState and navigation are the main window's; without `now` the day comes from the system time. */
    OverviewModel(CRMRepository &repository, ListStateStore *listState, MainNavigation *navigation,
                  SalonDayClock::Now now, QObject *parent = nullptr);
    ~OverviewModel() override;

    DatasetPageLoader &loader() const { return *m_loader; }
    void setShown(bool shown);

    /** "Tandor · März 2026", of the day the figures are for. */
    QString heading() const;
    /** The salon day of the figures, the heading and the newest visits. */
    CalendarDate today() const { return m_today; }
    const StatisticsResult &month() const { return m_month; }
    /** Nothing is computed yet while the store is read or indexed on the pool. */
    bool isLoading() const { return m_loading; }
    /** Why the last read failed; the figures of the read before stay. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    QList<KPITileContent> tiles() const { return tileContents(m_month); }
    /** At most recentVisitLimit dated visits, newest first. */
    const QList<VisitRowModel> &recentVisits() const { return m_recentVisits; }
    /** Client, pet and visit cards carrying at least one important flag. */
    qint64 importantFlagCount() const { return m_importantFlagCount; }
    /** The ids of every important flag definition. */
    const QSet<QUuid> &importantFlags() const { return m_importantFlags; }
    QList<ShortcutItem> shortcuts() const;

    /** The completed visits of this month in the visit list; the clients tile groups them by client. */
    void openTile(Tile tile);
    /** The visit list over all visits with this one selected. */
    void openVisit(const QUuid &visitID);
    void runShortcut(Shortcut shortcut);

    static QString headingText(CalendarDate today);
    static QList<KPITileContent> tileContents(const StatisticsResult &month);
    /** The pet column of a newest-visit row: the breed trimmed, empty when there is none. */
    static QString trimmedBreed(const VisitRowModel &row);

Q_SIGNALS:
    /** Figures, rows, flags or the load error changed. */
    void changed();

private:
    void recompute();
    // The filter goes in and the section is selected only when both are at hand.
    void showList(ListKind kind, const ListFilter &filter, SidebarSection section);
    void returnHere();

    QPointer<ListStateStore> m_listState;
    QPointer<MainNavigation> m_navigation;
    DatasetPageLoader *m_loader;
    CalendarDate m_today;
    /** Indexing this many visits takes longer than the GUI thread may stand still. */
    static constexpr qsizetype indexBesideVisits = 20'000;

    StatisticsResult m_month;
    std::optional<QString> m_loadError;
    bool m_loading = false;
    bool m_computed = false;
    QList<VisitRowModel> m_recentVisits;
    QSet<QUuid> m_importantFlags;
    qint64 m_importantFlagCount = 0;
};
