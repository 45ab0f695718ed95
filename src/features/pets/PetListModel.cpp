/*
 * Turns the dataset into filtered pet rows and menu actions into requests. indexDataset() rebuilds
 * the index, query() filters it into m_result and passes the same rows to the row model, and the
 * row menu is then built from m_result. Menu entries open nothing themselves: they emit
 * formRequested() or photoRequested() for a listener to act on. After a form is saved, formSaved()
 * takes the result back and selects a newly created pet.
 */
#include "features/pets/PetListModel.h"

#include "features/pets/PetListRow.h"
#include "features/pets/PetRowListModel.h"
#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoStore.h"

using namespace Qt::StringLiterals;

namespace {

// The three text groups are for a failed load, a list without pets and a filter without matches.
// Only the second also carries an action text, for creating a pet.
ListScreenModel::Kind petListKind()
{
    return {ListKind::Pets, DetailRoute::Kind::Pet, TrashRootType::Pet,
            {u"Tiere konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, {}, {}},
            {u"Noch keine Tiere"_s, u"pawprint"_s, u"Ein Tier wird immer einem bestehenden Kunden zugeordnet."_s,
             u"Tier anlegen"_s},
            {u"Keine passenden Tiere"_s, u"line.3.horizontal.decrease.circle"_s,
             ListScreenModel::noMatchDescription(), {}}};
}

} // namespace

PetListModel::PetListModel(CRMRepository &repository, const TrashSyncState &sync, ListStateStore *listState,
                           MainNavigation *navigation, SalonDayClock::Now now, QObject *parent)
    : ListScreenModel(petListKind(), repository, sync, listState, navigation, std::move(now), parent),
      m_rowModel(new PetRowListModel(this))
{
}

PetListModel::~PetListModel() = default;

bool PetListModel::indexDataset(const CRMDataset &data, qint64 revision)
{
    return makeIndex(data, revision, m_index);
}

// The height callback captures its own copy of the index, so it does not depend on m_index being
// replaced later. It needs only to know whether a row has chips, which spares building the row's
// content just to measure it.
void PetListModel::query(const ListFilter &filter, CalendarDate today)
{
    m_result = m_index.query(filter, today);
    m_rowModel->setRows(m_result.rows, [index = m_index](int position, const QFont &body) {
        return std::optional(PetListRow::shapeHeight(index.rowHasChips(position), body));
    });
}

bool PetListModel::holds(const QUuid &id) const
{
    return data().petsByID().contains(id);
}

bool PetListModel::hasRecords() const
{
    return !data().pets().isEmpty();
}

int PetListModel::rowOf(const QUuid &id) const
{
    return m_rowModel->rowOf(id);
}

// The position from the row model is valid in m_result.rows because query() gives both the same
// rows in the same order. Changing one without the other would open the menu for the wrong pet.
std::optional<PetRowModel> PetListModel::menuRow(const QList<DetailRoute> &routes) const
{
    const std::optional<QUuid> id = menuID(routes);
    if (!id)
        return std::nullopt;
    return m_result.rows[rowOf(*id)];
}

QList<MenuEntry> PetListModel::contextMenu(const QList<DetailRoute> &routes)
{
    const std::optional<PetRowModel> row = menuRow(routes);
    return row ? contextMenu(*row) : QList<MenuEntry>();
}

QList<MenuEntry> PetListModel::contextMenu(const PetRowModel &row)
{
    // Actions hold the pet's id and this model by a guarded pointer, never the row.
    const QPointer<PetListModel> self(this);
    const QUuid id = row.id;
    // Wraps a request in an action that runs when the entry is chosen. The request is copied into
    // it, and the guarded pointer turns null if the model is destroyed while the menu is open, so
    // the action then does nothing.
    const auto asked = [self](FormRequest request) {
        return [self, request] {
            if (self)
                self->requestForm(request);
        };
    };
    // Captures by reference, which is enough because it is called only while the menu is being
    // built; the action it returns holds copies.
    const auto fact = [&](PetFactKindValue kind) {
        return asked({FormRequest::Kind::RecordFact, id, {}, PetFactTarget{id, kind}});
    };

    QList<MenuEntry> entries = openEntries(id, asked({FormRequest::Kind::EditPet, id, {}, {}}));
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::action(u"Neuer Besuch …"_s, asked({FormRequest::Kind::NewVisit, id, {}, {}})));
    entries.append(MenuEntry::action(u"Gewicht erfassen …"_s, fact(PetFactKindValue::Weight)));
    entries.append(MenuEntry::action(u"Verhalten erfassen …"_s, fact(PetFactKindValue::Behavior)));
    entries.append(photoEntries(row));
    entries.append(MenuEntry::separator());
    entries.append(tagEntries(id, row.name, row.tags));
    entries.append(MenuEntry::separator());
    entries.append(deleteEntry(u"Tier löschen …"_s, id));
    return entries;
}

void PetListModel::setPhotoStore(PetPhotoStore *photos)
{
    m_photos = photos;
}

// Shows the change or add wording by whether a photo is there now, and offers removal only with a
// photo. Without a store the list is empty, and the caller appends nothing.
QList<MenuEntry> PetListModel::photoEntries(const PetRowModel &row)
{
    if (!m_photos)
        return {};
    // The state as it stands; building the menu loads nothing.
    const bool hasPhoto = m_photos->state(row.id).isPhoto();
    // A change still running for this pet must end before the next one starts.
    const bool enabled = !m_photos->changeBlockedReason() && !m_photos->isBusy(row.id);
    const QPointer<PetListModel> self(this);
    const auto asked = [self](PetPhotoRequest request) {
        return [self, request] {
            if (self)
                Q_EMIT self->photoRequested(request);
        };
    };
    QList<MenuEntry> entries{MenuEntry::action(hasPhoto ? u"Foto ändern …"_s : u"Foto hinzufügen …"_s,
                                               asked(PetPhotoRequest::chooseFile(row.id, row.name)))};
    if (hasPhoto)
        entries.append(MenuEntry::action(u"Foto entfernen …"_s, asked(PetPhotoRequest::remove(row.id, row.name))));
    // One state for all photo entries, fixed when the menu is built: a blocked or busy pet shows
    // them disabled rather than leaving them out.
    for (MenuEntry &entry : entries)
        entry.enabled = enabled;
    return entries;
}

void PetListModel::newPet()
{
    requestForm({FormRequest::Kind::NewPet, std::nullopt, {}, {}});
}

// The time is taken when the entry is chosen, not when the menu is built: a menu opened at 23:59
// and used at 00:01 gives the visit the new day. Other kinds keep the time they came with.
void PetListModel::requestForm(FormRequest request)
{
    if (request.kind == FormRequest::Kind::NewVisit)
        request.now = clock().now();
    Q_EMIT formRequested(request);
}

// A new pet is selected by the id the save returned, since its request carried none.
void PetListModel::formSaved(const FormRequest &request, const QUuid &savedID)
{
    // Edits, visits and facts show through the reload their save brings.
    if (request.kind == FormRequest::Kind::NewPet)
        select(DetailRoute::pet(savedID));
}

QString PetListModel::title()
{
    return u"Tiere"_s;
}

QString PetListModel::searchPrompt()
{
    return u"Name, Rasse, Besitzer, Kontakt"_s;
}

QString PetListModel::newPetTitle()
{
    return u"Neues Tier"_s;
}

QString PetListModel::newPetHelp()
{
    return u"Neues Tier anlegen"_s;
}

#include "moc_PetListModel.cpp"
