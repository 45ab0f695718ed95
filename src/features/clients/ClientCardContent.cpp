#include "features/clients/ClientCardContent.h"

#include "domain/navigation/DetailRoute.h"
#include "features/clients/ClientCardModel.h"
#include "features/organisation/CardHeader.h"
#include "features/organisation/CardTagsSection.h"
#include "features/organisation/ShortOverview.h"
#include "features/importdata/ImportDataSection.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/TechnicalMetadataSection.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/widgets/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *clientCardText(const QString &text, QWidget *parent, bool secondary = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

/** A value the user may want to copy, such as a phone number or the note. */
QLabel *clientCardSelectable(const QString &text, QWidget *parent)
{
    QLabel *label = clientCardText(text, parent);
    label->setWordWrap(true);
    // At the trailing edge, like the card's other values.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::ClickFocus);
    return label;
}

// The pet's symbol in petrol, which differs between light and dark: read again on a switch.
class ClientCardPetSymbol : public SymbolLabel
{
public:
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

QWidget *clientCardPetLabel(const ClientCardModel::PetRow &row)
{
    auto *label = new QWidget;
    auto *icon = new ClientCardPetSymbol(row.symbolName, label);
    icon->setFont(TextStyle::font(label->font(), TextStyle::Title2));

    // Weights differ within a line; plain-text labels side by side keep stored names from being
    // read as markup.
    const auto line = [label](std::initializer_list<QLabel *> parts) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(0);
        for (QLabel *part : parts) {
            if (!part->text().isEmpty())
                layout->addWidget(part);
            else
                delete part;
        }
        layout->addStretch(1);
        return layout;
    };
    QLabel *name = clientCardText(row.name, label);
    name->setFont(TextStyle::font(label->font(), TextStyle::Body, QFont::DemiBold));
    QLabel *breed = clientCardText(row.breedSuffix, label);
    breed->setFont(TextStyle::font(label->font(), TextStyle::Body, QFont::Medium));
    const QFont callout = TextStyle::font(label->font(), TextStyle::Callout);
    QLabel *kind = clientCardText(row.kind, label);
    kind->setFont(callout);
    QLabel *detail = clientCardText(row.detailSuffix, label, true);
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
    label->setAccessibleName(row.firstLine() + u", "_s + row.secondLine());
    return label;
}

} // namespace

ClientCardContent::ClientCardContent(ClientCardModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_page(new QVBoxLayout(this)),
      m_headerBlock(new FormSection({}, this)),
      m_headerColumn(new QVBoxLayout),
      m_notices(new QWidget(this))
{
    m_page->setContentsMargins(16, 12, 16, 16);
    m_page->setSpacing(14);

    auto *notices = new QVBoxLayout(m_notices);
    notices->setContentsMargins({});
    m_headerColumn->setContentsMargins({});
    m_headerColumn->setSpacing(8);
    m_headerColumn->addWidget(m_notices);
    m_headerBlock->formLayout()->addRow(m_headerColumn);
    m_page->addWidget(m_headerBlock);

    // The custom sections read and write on their own; the card only places them.
    m_customSections = new CustomSectionsSection(model.repository(), model.owner(), this);
    m_page->addWidget(m_customSections);
    m_importData = new ImportDataSection(ImportDataSection::Scope::Client, this);
    m_importData->setRecords(model.importRecords());
    m_page->addWidget(m_importData);
    m_tags = new CardTagsSection(model.repository(), model.owner(), model.tags(),
                                 model.clientName(), this);
    m_page->addWidget(m_tags);
    m_page->addStretch(1);

    connect(&model, &ClientCardModel::stateChanged, this, &ClientCardContent::showDetail);
    connect(&model, &ClientCardModel::tagsChanged, this, [this] {
        m_tags->setTags(m_model.tags());
        showHeader();
    });
    connect(&model, &ClientCardModel::summaryChanged, this, &ClientCardContent::showSummary);
    connect(&model, &ClientCardModel::importRecordsChanged, this,
            [this] { m_importData->setRecords(m_model.importRecords()); });
    connect(&model, &ClientCardModel::noticesChanged, this, &ClientCardContent::showNotices);
    showDetail();
    showSummary();
    showNotices();
}

QStringList ClientCardContent::noticeTexts() const
{
    QStringList texts;
    for (const InlineNotice *line : m_notices->findChildren<InlineNotice *>()) {
        if (!line->isHidden())
            texts.append(line->text());
    }
    return texts;
}

QList<CardLinkRow *> ClientCardContent::petLinks() const
{
    return m_pets ? m_pets->findChildren<CardLinkRow *>() : QList<CardLinkRow *>();
}

QList<QWidget *> ClientCardContent::blocks() const
{
    QList<QWidget *> blocks;
    for (int index = 0; index < m_page->count(); ++index) {
        if (QWidget *block = m_page->itemAt(index)->widget())
            blocks.append(block);
    }
    return blocks;
}

void ClientCardContent::replaceBlock(QWidget *old, QWidget *fresh, int index)
{
    if (old) {
        index = m_page->indexOf(old);
        // The old block may hold the button whose click led here.
        disposeWidget(old);
    }
    if (fresh)
        m_page->insertWidget(index, fresh);
}

void ClientCardContent::showDetail()
{
    const ClientDetail *detail = m_model.detail();
    if (!detail)
        return;
    const ClientRecord &client = detail->client;
    showHeader();

    auto *pets = new FormSection(ClientCardModel::petsHeader(*detail), this);
    if (detail->pets.isEmpty())
        pets->addRow(clientCardText(u"Noch keine Tiere für diesen Kunden."_s, pets, true));
    for (const ClientCardModel::PetRow &row : m_model.petRows())
        pets->addRow(new CardLinkRow(DetailRoute::pet(row.id), clientCardPetLabel(row), pets));
    m_addPet = new QPushButton(SymbolIcon::icon(u"plus"_s), u"Tier hinzufügen"_s, pets);
    connect(m_addPet, &QPushButton::clicked, this, &ClientCardContent::addPetRequested);
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(m_addPet);
    addLine->addStretch(1);
    pets->formLayout()->addRow(addLine);
    replaceBlock(m_pets, pets, m_page->indexOf(m_headerBlock) + 1);
    m_pets = pets;

    auto *fields = new FormSection(u"Kunde"_s, this);
    fields->addRow(new ValueRow(u"Name"_s, m_model.clientName(), false, fields));
    fields->addRow(new ValueRow(u"Ort"_s, client.city, false, fields));
    if (client.note) {
        QLabel *note = clientCardSelectable(*client.note, fields);
        fields->addRow(u"Notiz"_s, note);
    }
    replaceBlock(m_client, fields, m_page->indexOf(m_pets) + 1);
    m_client = fields;

    auto *contacts = new FormSection(u"Kontakte"_s, this);
    if (client.contacts.isEmpty())
        contacts->addRow(clientCardText(u"Keine Kontakte gespeichert."_s, contacts, true));
    for (const ContactRecord &contact : client.contacts) {
        QLabel *value = clientCardSelectable(contact.rawValue, contacts);
        QLabel *label = clientCardText(ClientCardModel::contactLabel(contact), contacts, true);
        label->setBuddy(value);
        contacts->formLayout()->addRow(label, value);
    }
    replaceBlock(m_contacts, contacts, m_page->indexOf(m_client) + 1);
    m_contacts = contacts;

    // The disclosure stays as the user left it.
    const bool expanded = m_technical && m_technical->isExpanded();
    auto *technical = new TechnicalMetadataSection(client.id, client.sync, client.isDemoRecord, this);
    technical->setExpanded(expanded);
    replaceBlock(m_technical, technical, m_page->indexOf(m_tags) + 1);
    m_technical = technical;
}

void ClientCardContent::showHeader()
{
    const ClientDetail *detail = m_model.detail();
    if (!detail)
        return;
    const CardHeaderModel header{m_model.clientName(),
                                 std::nullopt,
                                 std::nullopt,
                                 ClientCardModel::clientSubtitle(*detail),
                                 u"person.crop.circle"_s,
                                 m_model.tags(),
                                 std::nullopt};
    auto *fresh = new CardHeader(
        header,
        [model = &m_model](const QUuid &definitionID, const SectionOwner &owner) {
            model->removeFlag(definitionID, owner);
        },
        m_headerBlock);
    if (m_header) {
        m_headerColumn->removeWidget(m_header);
        disposeWidget(m_header);
    }
    m_headerColumn->insertWidget(0, fresh);
    m_header = fresh;
}

void ClientCardContent::showNotices()
{
    for (QWidget *old : m_notices->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposeWidget(old);
    for (const QString &text : m_model.notices()) {
        auto *line = new InlineNotice(InlineNotice::Kind::Warning, m_notices);
        line->setText(text);
        m_notices->layout()->addWidget(line);
    }
    m_notices->setVisible(!m_model.notices().isEmpty());
}

void ClientCardContent::showSummary()
{
    FormSection *overview = nullptr;
    if (const auto &summary = m_model.summary()) {
        overview = new FormSection({}, this);
        overview->addRow(new ShortOverview(*summary, overview));
    }
    replaceBlock(m_overview, overview, m_page->indexOf(m_contacts) + 1);
    m_overview = overview;
}
