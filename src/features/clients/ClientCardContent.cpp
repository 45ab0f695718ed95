/*
 * Turns the loaded client and its summary into the card's widgets. The model's stateChanged signal
 * rebuilds header, pets, fields, contacts and technical data, while summaryChanged touches the
 * short overview alone. A section is not updated in place: a new one is built, handed to
 * replaceBlock with the old one and the position behind its predecessor, then kept in a member for
 * the next round. Because each position is found from the block before it, the detail has to be
 * shown once before the summary.
 */
#include "features/clients/ClientCardContent.h"

#include "domain/navigation/DetailRoute.h"
#include "features/clients/ClientCardModel.h"
#include "features/organisation/CardHeaderModel.h"
#include "features/organisation/ShortOverview.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The pet's symbol in petrol, which differs between light and dark: read again on a switch.
class ClientCardPetSymbol : public SymbolLabel
{
public:
    // The colour is set here too, because a palette change event comes only with a later switch.
    ClientCardPetSymbol(const QString &symbolName, QWidget *parent) : SymbolLabel(symbolName, parent)
    {
        setColor(Brand::petrol());
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            setColor(Brand::petrol());
        SymbolLabel::changeEvent(event);
    }
};

// Symbol on the left, two text lines on the right: name with breed, then kind with detail. The
// widget has no parent yet; the caller hands it straight to a link row.
QWidget *clientCardPetLabel(const ClientCardModel::PetRow &row)
{
    auto *label = new QWidget;
    auto *icon = new ClientCardPetSymbol(row.symbolName, label);
    icon->setFont(TextStyle::font(label->font(), TextStyle::Title2));

    // Weights differ within a line; plain-text labels side by side keep stored names from being
    // read as markup.
    const auto line = [](std::initializer_list<QLabel *> parts) {
        auto *layout = new QHBoxLayout;
        // No gap between the parts, because a suffix brings its own separator: "Bello" and " ·
        // Pudel" read as "Bello · Pudel".
        layout->setSpacing(0);
        for (QLabel *part : parts) {
            // The parts are already children of the pet label, so one left out of the layout would
            // stay behind as an unplaced child. It is deleted instead, as happens to the breed
            // label of a pet without a breed. Fonts must therefore be set before line() is called,
            // and the pointers not used after it.
            if (!part->text().isEmpty())
                layout->addWidget(part);
            else
                delete part;
        }
        layout->addStretch(1);
        return layout;
    };
    QLabel *name = CardContent::lineLabel(row.name, label);
    name->setFont(TextStyle::font(label->font(), TextStyle::Body, QFont::DemiBold));
    QLabel *breed = CardContent::lineLabel(row.breedSuffix, label);
    breed->setFont(TextStyle::font(label->font(), TextStyle::Body, QFont::Medium));
    const QFont callout = TextStyle::font(label->font(), TextStyle::Callout);
    QLabel *kind = CardContent::lineLabel(row.kind, label);
    kind->setFont(callout);
    QLabel *detail = CardContent::lineLabel(row.detailSuffix, label, true);
    detail->setFont(callout);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 1, 0, 1);
    lines->setSpacing(2);
    lines->addLayout(line({name, breed}));
    lines->addLayout(line({kind, detail}));
    auto *layout = new QHBoxLayout(label);
    layout->setContentsMargins({});
    layout->setSpacing(10);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
    // Both lines in one name, for example "Bello · Pudel, Hund · 1 Besuch", since the text is
    // spread over up to four labels.
    label->setAccessibleName(row.firstLine() + u", "_s + row.secondLine());
    return label;
}

} // namespace

// The model must outlive the card and have its client loaded. Both show calls are made by hand
// because the signals for data already read went out before the connections existed; showSummary
// comes second as it looks for the contacts section.
ClientCardContent::ClientCardContent(ClientCardModel &model, QWidget *parent)
    : CardContent(model, ImportDataSection::Scope::Client, model.clientName(), parent), m_model(model)
{
    connect(&model, &ClientCardModel::stateChanged, this, &ClientCardContent::showDetail);
    connect(&model, &ClientCardModel::summaryChanged, this, &ClientCardContent::showSummary);
    showDetail();
    showSummary();
}

// Searched anew on each call, so a list kept from before a stateChanged may name rows of a section
// since replaced.
QList<CardLinkRow *> ClientCardContent::petLinks() const
{
    return m_pets ? m_pets->findChildren<CardLinkRow *>() : QList<CardLinkRow *>();
}

// Without a loaded client the blocks stay as they are. The order of the steps is the order on the
// card, each section taking its place from the one before.
void ClientCardContent::showDetail()
{
    const ClientDetail *detail = m_model.detail();
    if (!detail)
        return;
    const ClientRecord &client = detail->client;
    showHeader();

    auto *pets = new FormSection(ClientCardModel::petsHeader(*detail), this);
    if (detail->pets.isEmpty())
        pets->addRow(CardContent::textLabel(u"Noch keine Tiere für diesen Kunden."_s, pets, true));
    for (const ClientCardModel::PetRow &row : m_model.petRows())
        pets->addRow(new CardLinkRow(DetailRoute::pet(row.id), clientCardPetLabel(row),
                                     Accessibility::openName(u"Tier"_s, row.name), pets));
    // A new button with each rebuild, owned by the new section; connecting it here every time
    // therefore does not make one click count twice.
    m_addPet = new QPushButton(SymbolIcon::icon(u"plus"_s), u"Tier hinzufügen"_s, pets);
    connect(m_addPet, &QPushButton::clicked, this, &ClientCardContent::addPetRequested);
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(m_addPet);
    addLine->addStretch(1);
    pets->formLayout()->addRow(addLine);
    // With the header at index 0, pets go to 1, the client's fields to 2 and contacts to 3. The
    // member must be set right after the call, or the next indexOf would look for the section just
    // replaced.
    replaceBlock(m_pets, pets, indexOf(headerBlock()) + 1);
    m_pets = pets;

    auto *fields = new FormSection(u"Kunde"_s, this);
    fields->addRow(new ValueRow(u"Name"_s, m_model.clientName(), false, fields));
    fields->addRow(new ValueRow(u"Ort"_s, client.city, false, fields));
    // The note gets a row only when there is one; the city row is added either way.
    if (client.note) {
        QLabel *note = CardContent::noteLabel(*client.note, fields);
        fields->addRow(u"Notiz"_s, note);
    }
    replaceBlock(m_client, fields, indexOf(m_pets) + 1);
    m_client = fields;

    auto *contacts = new FormSection(u"Kontakte"_s, this);
    if (client.contacts.isEmpty())
        contacts->addRow(CardContent::textLabel(u"Keine Kontakte gespeichert."_s, contacts, true));
    for (const ContactRecord &contact : client.contacts) {
        QLabel *value = CardContent::selectableLabel(contact.rawValue, contacts);
        QLabel *label = CardContent::textLabel(ClientCardModel::contactLabel(contact), contacts, true);
        // The buddy ties the kind to its value, so assistive tools can name the value by it.
        label->setBuddy(value);
        contacts->formLayout()->addRow(label, value);
    }
    replaceBlock(m_contacts, contacts, indexOf(m_client) + 1);
    m_contacts = contacts;

    showTechnical(client.id, client.sync, client.isDemoRecord);
}

// Dereferences the detail unchecked, so it may be asked for only once the client is loaded.
CardHeaderModel ClientCardContent::headerModel() const
{
    return {m_model.clientName(),
            std::nullopt,
            std::nullopt,
            ClientCardModel::clientSubtitle(*m_model.detail()),
            u"person.crop.circle"_s,
            m_model.tags(),
            std::nullopt};
}

// Without a summary a null section is passed on, which leaves m_overview null and the card without
// that block. The other sections are not rebuilt.
void ClientCardContent::showSummary()
{
    FormSection *overview = nullptr;
    if (const auto &summary = m_model.summary()) {
        overview = new FormSection({}, this);
        overview->addRow(new ShortOverview(*summary, overview));
    }
    replaceBlock(m_overview, overview, indexOf(m_contacts) + 1);
    m_overview = overview;
}

#include "moc_ClientCardContent.cpp"
