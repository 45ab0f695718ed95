#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ClientRowModel.h"
#include "domain/lists/ListResult.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "features/lists/ListScreenModel.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <optional>

class ClientRowListModel;

/**
 * The client list without widgets: the rows the filter lets through, the overlay when there are
 * none, the notices above the list, the selection and the row menu with what its entries do.
 *
 * The store is read once per revision, and only while the list is shown: the dataset with an
 * index kept for that revision, and the tag definitions. A filter change only asks the kept
 * index again. The filter is the list state's clients filter (see ListScreenModel).
 *
 * The model writes to the store only through the tag menu, and asks the screen for forms and
 * sheets. Main thread only.
 */
class ClientListModel : public ListScreenModel
{
    Q_OBJECT

public:
    /** A form the screen is asked to open. */
    struct FormRequest
    {
        enum class Kind { NewClient, EditClient, NewPet, NewVisit };

        Kind kind = Kind::NewClient;
        /** The client edited, the new pet's owner or the new visit's pet; none for a new client. */
        std::optional<QUuid> id;
        /** For a new visit: the time asked at, which gives its day. */
        QDateTime now;

        friend bool operator==(const FormRequest &, const FormRequest &) = default;
    };

    /**
     * listState and navigation are the main window's, when the list is in one. Without `now`
     * the clock reads the system time.
     */
    ClientListModel(CRMRepository &repository, const TrashSyncState &sync, ListStateStore *listState,
                    MainNavigation *navigation, SalonDayClock::Now now = {}, QObject *parent = nullptr);
    ~ClientListModel() override;

    Texts texts() const override;

    ClientRowListModel &rowModel() const { return *m_rowModel; }

    void reload() override;

    const CRMDataset &data() const { return m_data; }
    const ListResult<ClientRowModel> &result() const { return m_result; }
    /** Archived ones included, deleted ones not. */
    const QList<TagDefinitionRecord> &definitions() const override { return m_definitions; }
    int resultCount() const override { return int(m_result.rows.size()); }
    int undatedCount() const override { return m_result.undatedCount; }
    /** Why the tags could not be read; the clients show with the tags read before. */
    const std::optional<QString> &definitionsNotice() const { return m_definitionsNotice; }
    /** The first that holds: the load error, no clients at all, no client passing the filter. */
    std::optional<Overlay> overlay() const override;

    /** A client is selected that no row shows while other clients exist. */
    bool isSelectionStale() const override;

    /** The row the menu is for: exactly one client route whose row is listed. */
    std::optional<ClientRowModel> menuRow(const QList<DetailRoute> &routes) const;
    /** The row menu; its entries keep the client's and pets' ids, never the row. */
    QList<MenuEntry> contextMenu(const ClientRowModel &row);
    /** No entries unless menuRow finds the row. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes);

    /** A choice of the row's tag menu for the client. */
    void runTagAction(const QUuid &clientID, const QString &clientName, const TagMenuAction &action);

    /** "Neuer Kunde" and "Kunde anlegen". */
    void newClient();
    /** A form asked for here saved: a created client becomes the selection. */
    void formSaved(const FormRequest &request, const QUuid &savedID);

    /** The filter bar's way to the visits without date: the visit list filtered to them. */
    void showUndated() override;

    static QString definitionsNoticeText(const QString &message);

Q_SIGNALS:
    void formRequested(const ClientListModel::FormRequest &request);

private:
    void recompute() override;
    void requestForm(FormRequest request);

    ClientRowListModel *m_rowModel;

    CRMDataset m_data;
    ClientListIndex m_index;
    QList<TagDefinitionRecord> m_definitions;
    ListResult<ClientRowModel> m_result;
    std::optional<QString> m_definitionsNotice;
};
