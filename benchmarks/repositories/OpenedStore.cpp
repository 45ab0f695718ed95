/*
 * Opens the shared synthetic store and makes small edits to it, so that benchmarks can time the
 * reads that follow a save. Text edits load a row, change one field and hand the repository the
 * draft with its untouched baseline; tags and pet facts go to it directly. All draw on one counter
 * for the whole run, which picks the row and, for text, the new value.
 */
#include "OpenedStore.h"

#include "domain/pets/facts/PetFactDraft.h"
#include "domain/sections/SectionOwner.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

/** Counted across the whole run, which edits the one shared store: another row every call. */
qsizetype nextRound()
{
    // Static, not a member: every OpenedStore edits the same store, and a count begun again at 1
    // would write "Runde 1" to a row that may already have it, which saves nothing.
    static qsizetype round = 0;
    return ++round;
}

/** One of the rows loaded as its form loads it, with the text `field` changed: another row
 *  and text every call. */
template <typename Row, typename Draft>
Edit<Draft> nextEdit(StoreContext &context, const QList<QUuid> &ids, QString Draft::*field)
{
    const qsizetype round = nextRound();
    // The stride shares no factor with 5,000 or 100,000, so rounds in a row take different rows:
    // of 5,000 clients, round 1 takes index 2,919 and round 2 index 838. The list must not be
    // empty.
    const QUuid id = ids[int(round * 7'919 % ids.size())];
    const Draft baseline =
        Draft::fromRecord(context.fetchObject<Row>(Row::entityName, id)->makeRecord());
    Draft draft = baseline;
    draft.*field = u"Runde "_s + QString::number(round);
    return {id, draft, baseline};
}

// A save that changed nothing would leave the revision, and every kept read, as it was.
void requireSaved(SaveOutcome outcome)
{
    if (outcome != SaveOutcome::Saved)
        throw std::logic_error("the edit saved nothing");
}

} // namespace

OpenedStore::OpenedStore()
    : m_persistence(SyntheticStore::shared().open()),
      m_repository(std::make_unique<CRMRepository>(*m_persistence))
{
}

// Defined here because the header only declares PersistenceController, and unique_ptr needs the
// full type to delete it.
OpenedStore::~OpenedStore()
{
    m_repository.reset(); // before the store it reads
}

VisitEdit OpenedStore::nextVisitEdit()
{
    return nextEdit<VisitMO>(m_persistence->context(), SyntheticStore::shared().visitIDs,
                             &VisitDraft::visitNote);
}

void OpenedStore::commitVisitEdit()
{
    const VisitEdit edit = nextVisitEdit();
    requireSaved(m_repository->updateVisit(edit.id, edit.draft, edit.baseline));
}

void OpenedStore::commitVisitServiceEdit()
{
    const VisitEdit edit = nextEdit<VisitMO>(m_persistence->context(),
                                             SyntheticStore::shared().visitIDs,
                                             &VisitDraft::serviceText);
    requireSaved(m_repository->updateVisit(edit.id, edit.draft, edit.baseline));
}

void OpenedStore::commitClientEdit()
{
    const auto edit = nextEdit<ClientMO>(m_persistence->context(),
                                         SyntheticStore::shared().clientIDs, &ClientDraft::note);
    requireSaved(m_repository->updateClient(edit.id, edit.draft, edit.baseline));
}

void OpenedStore::commitClientRename()
{
    const auto edit = nextEdit<ClientMO>(m_persistence->context(),
                                         SyntheticStore::shared().clientIDs,
                                         &ClientDraft::displayName);
    requireSaved(m_repository->updateClient(edit.id, edit.draft, edit.baseline));
}

void OpenedStore::commitTagAssignment()
{
    const SyntheticStore &store = SyntheticStore::shared();
    const QUuid group = store.tagDefinitionIDs.first(); // the first definition is a group
    const SectionOwner owner =
        SectionOwner::client(store.clientIDs[nextRound() * 7'919 % store.clientIDs.size()]);
    // When the client already has the tag, the first call saves nothing; taking the tag away then
    // makes the commit.
    if (m_repository->setTag(group, owner, true) != SaveOutcome::Saved)
        requireSaved(m_repository->setTag(group, owner, false));
}

void OpenedStore::commitPetFact()
{
    const QList<QUuid> &pets = SyntheticStore::shared().petIDs;
    const qsizetype round = nextRound();
    PetFactDraft weight;
    weight.kind = PetFactKindValue::Weight;
    // Runs from "5,5" to "34,5". A pet comes round again after 8,000 rounds, which shifts the
    // remainder by 20, so its next weight differs.
    weight.weightText = QString::number(5 + round % 30) + u",5"_s;
    m_repository->recordFact(pets[round * 7'919 % pets.size()], weight);
}
