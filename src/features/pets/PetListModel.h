#pragma once

#include "domain/lists/ListResult.h"
#include "domain/lists/PetListIndex.h"
#include "domain/lists/PetRowModel.h"
#include "features/lists/ListScreenModel.h"
#include "features/pets/PetFactTarget.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

class PetPhotoRequest;
class PetPhotoStore;
class PetRowListModel;

/**
 * The pet list without widgets: the rows the filter lets through, the overlay when there are
 * none, the notices above the list, the selection and the row menu with what its entries do.
 *
 * The dataset is indexed once per revision; a filter change only asks the kept index again.
 * The model writes to the store only through the tag menu, and asks the screen for forms and
 * sheets. Main thread only.
 */
class PetListModel : public ListScreenModel
{
    Q_OBJECT

public:
    /** A form the screen is asked to open. */
    struct FormRequest
    {
        enum class Kind { NewPet, EditPet, NewVisit, RecordFact };

        Kind kind = Kind::NewPet;
        /** The pet edited, visited or given a fact; none for a new pet. */
        std::optional<QUuid> id;
        /** For a new visit: the time asked at, which gives its day. */
        QDateTime now;
        /** For a fact: which one to record. */
        std::optional<PetFactTarget> fact;

        friend bool operator==(const FormRequest &, const FormRequest &) = default;
    };

    /**
     * listState and navigation are the main window's, when the list is in one. Without `now`
     * the clock reads the system time.
     */
    PetListModel(CRMRepository &repository, const TrashSyncState &sync, ListStateStore *listState,
                 MainNavigation *navigation, SalonDayClock::Now now = {}, QObject *parent = nullptr);
    ~PetListModel() override;

    PetRowListModel &rowModel() const { return *m_rowModel; }
    /** Null where no photo store runs: the row menu then has no photo entries. */
    void setPhotoStore(PetPhotoStore *photos);
    const ListResult<PetRowModel> &result() const { return m_result; }

    int resultCount() const override { return int(m_result.rows.size()); }
    int undatedCount() const override { return m_result.undatedCount; }
    int rowOf(const QUuid &id) const override;

    /** The row the menu is for: exactly one pet route whose row is listed. */
    std::optional<PetRowModel> menuRow(const QList<DetailRoute> &routes) const;
    /** The row menu; its entries keep the pet's id, never the row. */
    QList<MenuEntry> contextMenu(const PetRowModel &row);
    /** No entries unless menuRow finds the row. */
    QList<MenuEntry> contextMenu(const QList<DetailRoute> &routes) override;

    /** "Neues Tier" and "Tier anlegen": the form asks for the owner. */
    void newPet();
    /** A form asked for here saved: a created pet becomes the selection, an edit keeps it. */
    void formSaved(const FormRequest &request, const QUuid &savedID);

    static QString title();
    static QString searchPrompt();
    static QString newPetTitle();
    static QString newPetHelp();

Q_SIGNALS:
    void formRequested(const PetListModel::FormRequest &request);
    /** For the list's PetPhotoActions. */
    void photoRequested(const PetPhotoRequest &request);

protected:
    bool indexDataset(const CRMDataset &data, qint64 revision) override;
    void query(const ListFilter &filter, CalendarDate today) override;
    bool holds(const QUuid &id) const override;
    bool hasRecords() const override;

private:
    void requestForm(FormRequest request);
    QList<MenuEntry> photoEntries(const PetRowModel &row);

    PetRowListModel *m_rowModel;
    QPointer<PetPhotoStore> m_photos;
    PetListIndex m_index;
    ListResult<PetRowModel> m_result;
};
