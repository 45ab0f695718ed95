/*
 * Fills a pet's card with blocks below the header: photo, pet data, facts, owner and visits.
 * showDetail does the work, once on construction and again on each stateChanged: it compares the
 * loaded detail with what was last shown and replaces the pet, owner and visit blocks only where
 * they differ. Photo and facts keep their widgets and are handed new data instead. Each block
 * finds its place from the one above it, so the order of the steps in showDetail matters. Wishes
 * such as a new visit, a photo or a fact sheet leave as signals.
 */
#include "features/pets/PetCardContent.h"

#include "domain/navigation/DetailRoute.h"
#include "domain/values/DisplayText.h"
#include "features/organisation/CardHeaderModel.h"
#include "features/pets/PetCardModel.h"
#include "features/pets/PetFactSheet.h"
#include "features/pets/PetFactsSections.h"
#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoSection.h"
#include "features/pets/photo/PetPhotoSectionModel.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/visits/VisitSummaryRow.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QWidget *petCardOwnerLabel(const QString &name)
{
    auto *label = new QWidget;
    auto *layout = new QHBoxLayout(label);
    layout->setContentsMargins({});
    layout->setSpacing(8);
    layout->addWidget(new SymbolLabel(u"person"_s, label));
    layout->addWidget(CardContent::lineLabel(name, label), 1);
    // The name is drawn by a child label, so the wrapping widget is given it as its own accessible
    // name.
    label->setAccessibleName(name);
    return label;
}

} // namespace

PetCardContent::PetCardContent(PetCardModel &model, PetPhotoStore *photos, QWidget *parent)
    : CardContent(model, ImportDataSection::Scope::Pet, model.cardName(), parent), m_model(model)
{
    // Without a store the card has no photo block, and showDetail then places the pet block
    // directly below the header.
    if (photos) {
        m_photo = new PetPhotoSection(*photos, this);
        PetPhotoSectionModel &section = m_photo->model();
        connect(&section, &PetPhotoSectionModel::requested, this, &PetCardContent::photoRequested);
        connect(&section, &PetPhotoSectionModel::failed, this, &PetCardContent::photoFailed);
        replaceBlock(nullptr, m_photo, indexOf(headerBlock()) + 1);
    }
    connect(&model, &PetCardModel::stateChanged, this, &PetCardContent::showDetail);
    connect(&model, &PetCardModel::summaryChanged, this, &PetCardContent::showHeader);
    // The detail may be loaded already. If it is not, this call returns at once and stateChanged
    // brings the next one.
    showDetail();
}

CardLinkRow *PetCardContent::ownerLink() const
{
    // The owner block exists only after showDetail has run with a loaded detail; until then there
    // is no link.
    return m_owner ? m_owner->findChild<CardLinkRow *>() : nullptr;
}

QList<CardLinkRow *> PetCardContent::visitLinks() const
{
    return m_visits ? m_visits->findChildren<CardLinkRow *>() : QList<CardLinkRow *>();
}

CardHeaderModel PetCardContent::headerModel() const
{
    // Needs a loaded detail, since the pointer is dereferenced straight away.
    const PetRecord &pet = m_model.detail()->pet;
    return {m_model.cardName(),
            pet.breed,
            DisplayText::petKind(pet.species, pet.sex),
            PetCardModel::ownerLine(pet),
            PetCardModel::symbolName(pet),
            m_model.tags(),
            m_model.summary()};
}

void PetCardContent::showDetail()
{
    const PetDetail *detail = m_model.detail();
    // With nothing loaded, the blocks already on the card stay as they are.
    if (!detail)
        return;
    const PetRecord &pet = detail->pet;
    showHeader();
    if (m_photo)
        m_photo->model().setPet(pet.id, m_model.cardName());

    // A regular has a hundred visits and more: each block is made again only when what it
    // shows changed, so an edit of the note leaves the visit rows alone.
    const PetFields fields{m_model.cardName(), pet.breed, pet.species, pet.sex, pet.note};
    // The null check forces the first build even when the fields happen to equal the initial value
    // of m_shownFields.
    if (!m_pet || fields != m_shownFields) {
        auto *section = new FormSection(u"Tier"_s, this);
        section->addRow(new ValueRow(u"Name"_s, fields.name, true, section));
        section->addRow(new ValueRow(u"Rasse"_s, fields.breed, true, section));
        section->addRow(new ValueRow(u"Art"_s, fields.species.germanLabel(), false, section));
        section->addRow(new ValueRow(u"Geschlecht"_s, fields.sex.germanLabel(), false, section));
        // A pet without a note gets no row for it, rather than an empty one.
        if (fields.note)
            section->addRow(u"Besonderheiten"_s, CardContent::noteLabel(*fields.note, section));
        // The place is counted from the block above: with the header at 0 and the photo at 1 the
        // section goes to 2, without a photo to 1.
        replaceBlock(m_pet, section, indexOf(m_photo ? m_photo : headerBlock()) + 1);
        m_pet = section;
        m_shownFields = fields;
    }

    // The facts read on their own once per revision; only the visits they weigh come from here.
    if (m_facts) {
        m_facts->setVisits(detail->visits);
    } else {
        // Made once, and only after the pet block, whose index gives its place. Later runs take
        // the branch above and hand over the visits.
        m_facts = new PetFactsSections(
            m_model.repository(), m_model.petID(), detail->visits,
            [this](const PetFactSheet &sheet) { Q_EMIT factSheetRequested(sheet); }, this);
        replaceBlock(nullptr, m_facts, indexOf(m_pet) + 1);
    }

    const std::pair<QUuid, QString> owner{pet.clientID, PetCardModel::ownerName(pet)};
    // Id and name are compared together, so a renamed owner gets a new row although the link still
    // leads to the same client.
    if (!m_owner || owner != m_shownOwner) {
        auto *section = new FormSection(u"Besitzer"_s, this);
        section->addRow(new CardLinkRow(DetailRoute::client(owner.first), petCardOwnerLabel(owner.second),
                                        Accessibility::openName(u"Kunde"_s, owner.second), section));
        replaceBlock(m_owner, section, indexOf(m_facts) + 1);
        m_owner = section;
        m_shownOwner = owner;
    }

    // The whole list is compared, so a change in one visit rebuilds all rows. For a pet without
    // visits both lists are empty on the first run, and only the null check gets the block with
    // its button built.
    if (!m_visits || detail->visits != m_shownVisits) {
        auto *section = new FormSection(PetCardModel::visitsHeader(*detail), this);
        // The button belongs to the section and is made anew with it, so a pointer to it must not
        // be kept across a rebuild.
        m_addVisit = new QPushButton(SymbolIcon::icon(u"plus"_s), PetCardModel::addVisitTitle(), section);
        connect(m_addVisit, &QPushButton::clicked, this, &PetCardContent::addVisitRequested);
        auto *addLine = new QHBoxLayout;
        addLine->addWidget(m_addVisit);
        addLine->addStretch(1);
        section->formLayout()->addRow(addLine);
        if (detail->visits.isEmpty())
            section->addRow(CardContent::textLabel(PetCardModel::noVisitsText(), section, true));
        for (const VisitRecord &visit : detail->visits)
            section->addRow(new CardLinkRow(
                DetailRoute::visit(visit.id),
                new VisitSummaryRow(visit.visitDate, visit.serviceText, visit.status),
                Accessibility::openName(VisitSummaryRow::visitName(visit.visitDate)), section));
        replaceBlock(m_visits, section, indexOf(m_owner) + 1);
        m_visits = section;
        m_shownVisits = detail->visits;
    }

    // Called on every run, because sync data and the demo mark take part in none of the
    // comparisons above.
    showTechnical(pet.id, pet.sync, pet.isDemoRecord);
}

#include "moc_PetCardContent.cpp"
