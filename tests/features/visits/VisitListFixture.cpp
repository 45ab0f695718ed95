/*
 * Builds the stored clients, pets and visits that the visit list tests start from, and reads the
 * list back as plain strings. Rows written straight into the model context go round the
 * repository, so they belong before the first call to list(), while visits saved, tagged or
 * coloured through the repository may also follow later. The text helpers walk the list's table
 * model, so tests compare what is shown rather than what is stored.
 */
#include "VisitListFixture.h"

#include "domain/visits/VisitDraft.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableModel.h"

#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

VisitListFixture::VisitListFixture() = default;

VisitListFixture::~VisitListFixture() = default;

QUuid VisitListFixture::addOwnerAndPet(const QString &owner, const std::optional<QString> &pet,
                                       const QString &species, const std::optional<QString> &breed)
{
    PetMO *row = ::addPet(addClient(store.context(), owner), pet);
    row->setSpecies(species);
    row->setBreed(breed);
    store.context().save();
    return *row->id();
}

QUuid VisitListFixture::addListVisit(const QUuid &pet, const ListVisit &visit)
{
    // Callers hold only the pet's id, so its row is looked up again here to hang the visit on.
    VisitMO *row = ::addVisit(store.context().fetchObject<PetMO>(PetMO::entityName, pet));
    row->setVisitDate(visit.day);
    // The text goes in unchecked, so a test can store a status such as "planned" that the app has
    // no caption for.
    row->setStatus(visit.status);
    row->setPaymentMethod(visit.payment);
    row->setAmountCents(visit.amountCents);
    row->setTipCents(visit.tipCents);
    row->setServiceText(visit.service);
    row->setCreatedAt(testInstant(visit.createdAfter));
    if (visit.imported) {
        row->setSourceSystem(u"notion"_s);
        // An offset of 5 gives "page-5"; two imported visits with the same offset would share one
        // record id.
        row->setSourceRecordID(u"page-"_s + QString::number(visit.createdAfter));
    }
    store.context().save();
    return *row->id();
}

QUuid VisitListFixture::saveVisit(const QUuid &pet, int year, int month, int day)
{
    VisitDraft draft;
    draft.petID = pet;
    draft.visitDate = CalendarDate::fromYearMonthDay(year, month, day);
    draft.status = VisitStatusValue::Completed;
    return store.repository.createVisit(draft);
}

QUuid VisitListFixture::tagVisit(const QUuid &visit, TagKind kind, const QString &name)
{
    return store.repository.quickCreateTag(kind, name, std::nullopt, std::nullopt, SectionOwner::visit(visit));
}

void VisitListFixture::colorVisit(const QUuid &visit, TagColorValue color)
{
    store.repository.setCardColor(TagColor(color), SectionOwner::visit(visit));
}

VisitListModel &VisitListFixture::list()
{
    if (!m_list) {
        // Created late so that a test can fill the store and set the filter first. The clock is
        // fixed, which lets tests compare the instant in a form request exactly.
        m_list = std::make_unique<VisitListModel>(store.repository, TrashSyncState::notYetKnown(), &listState,
                                                  &navigation, [] { return testInstant(7200); });
        m_list->setShown(true);
    }
    return *m_list;
}

QStringList VisitListFixture::sectionTitles()
{
    QStringList titles;
    for (const VisitRowGroup &group : list().groups())
        titles.append(VisitTableModel::sectionTitle(group));
    return titles;
}

QStringList VisitListFixture::columnTexts(VisitColumn column)
{
    return columnTexts(column, list());
}

QStringList VisitListFixture::columnTexts(VisitColumn column, const VisitListModel &list)
{
    const VisitTableModel &model = list.tableModel();
    QStringList texts;
    for (int section = 0; section < model.rowCount(); ++section) {
        // The model has two levels: sections at the top, visit rows below them.
        const QModelIndex parent = model.index(section, 0);
        for (int row = 0; row < model.rowCount(parent); ++row)
            texts.append(model.index(row, VisitTableColumns::numberOf(column), parent).data().toString());
    }
    return texts;
}
