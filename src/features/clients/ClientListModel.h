#pragma once

#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ClientRowModel.h"
#include "domain/lists/ListResult.h"
#include "features/lists/ListScreenModel.h"

#include <QtCore/QDateTime>

class ClientRowListModel;

/**
 * The client list without widgets: the rows the filter lets through, the overlay when there are
 * none, the notices above the list, the selection and the row menu with what its entries do.
 *
 * The dataset is indexed once per revision; a filter change only asks the kept index again.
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

    ClientRowListModel &rowModel() const { return *m_rowModel; }
    const ListResult<ClientRowModel> &result() const { return m_result; }

    int resultCount() const override { return int(m_result.rows.size()); }
    int undatedCount() const override { return m_result.undatedCount; }
    int rowOf(const QUuid &id) const override;

    /** The row the menu is for: exactly one client route whose row is listed. */
    std::optional<ClientRowModel> menuRow(const QList<DetailRoute> &routes) const;
    /** The row menu; its entries keep the client's and pets' ids, never the row. */
    QList<MenuEntry> contextMenu(const ClientRowModel &row);
    /** No entries unless menuRow finds the row. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes) override;

    /** "Neuer Kunde" and "Kunde anlegen". */
    void newClient();
    /** A form asked for here saved: a created client becomes the selection. */
    void formSaved(const FormRequest &request, const QUuid &savedID);

    static QString title();
    static QString searchPrompt();
    static QString newClientTitle();
    static QString newClientHelp();

Q_SIGNALS:
    void formRequested(const ClientListModel::FormRequest &request);

protected:
    bool indexDataset(const CRMDataset &data, qint64 revision) override;
    void query(const ListFilter &filter, CalendarDate today) override;
    bool holds(const QUuid &id) const override;
    bool hasRecords() const override;

private:
    void requestForm(FormRequest request);

    ClientRowListModel *m_rowModel;
    ClientListIndex m_index;
    ListResult<ClientRowModel> m_result;
};
