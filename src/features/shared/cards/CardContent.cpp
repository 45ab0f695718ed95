/*
 * Lays out the blocks of a card in one vertical page and keeps them in step with the CardModel.
 * The constructor places the lasting blocks and connects the model's signals; the header, notices,
 * shop purchases and technical data are instead thrown away and built anew when they change.
 * replaceBlock() does that swap for whole blocks on the page, keeping position, reading order and
 * focus. The header waits for a loaded record, and the shop sheets share one pointer, so opening
 * one closes the other.
 */
#include "features/shared/cards/CardContent.h"

#include "features/organisation/CardHeader.h"
#include "features/organisation/CardHeaderModel.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/cards/CardModel.h"
#include "features/shared/cards/TechnicalMetadataSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/ElidedLabel.h"
#include "features/shared/widgets/FocusOrder.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/shop/purchases/ShopClientPurchasesSheet.h"
#include "features/shop/purchases/ShopPurchasesSection.h"
#include "features/shop/sales/ShopSaleDetailView.h"
#include "features/shop/sales/ShopSaleSheet.h"
#include "repositories/CRMRepository.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

// headerModel() is pure virtual, so showHeader() must not run from this constructor; the header is
// first made once the subclass exists and the record is loaded.
CardContent::CardContent(CardModel &model, ImportDataSection::Scope scope, const QString &ownerName,
                         QWidget *parent)
    : QWidget(parent),
      m_cardModel(model),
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
    // The column was created without a parent; adding it as a row hands it to the form layout.
    m_headerBlock->formLayout()->addRow(m_headerColumn);
    m_page->addWidget(m_headerBlock);

    // The custom sections read and write on their own; the card only places them.
    m_customSections = new CustomSectionsSection(model.repository(), model.owner(), this);
    m_page->addWidget(m_customSections);
    m_importData = new ImportDataSection(scope, this);
    m_importData->setRecords(model.importRecords());
    m_page->addWidget(m_importData);
    m_tags = new CardTagsSection(model.repository(), model.owner(), model.tags(), ownerName, this);
    m_page->addWidget(m_tags);
    m_page->addStretch(1);

    // The tag section is updated in place and keeps its state, while the header is made again from
    // headerModel().
    connect(&model, &CardModel::tagsChanged, this, [this] {
        m_tags->setTags(m_cardModel.tags());
        showHeader();
    });
    connect(&model, &CardModel::importRecordsChanged, this,
            [this] { m_importData->setRecords(m_cardModel.importRecords()); });
    connect(&model, &CardModel::noticesChanged, this, &CardContent::showNotices);
    // The signal reports only later changes, so what the model already holds is drawn once here;
    // the purchases below need the same.
    showNotices();
    connect(&model, &CardModel::shopPurchasesChanged, this, &CardContent::showShopPurchases);
    showShopPurchases();
}

// Swaps the purchases block for one built from the current data. With nothing to show, section
// stays null and replaceBlock() only takes the old block away.
void CardContent::showShopPurchases()
{
    const ShopCardPurchases &purchases = m_cardModel.shopPurchases();
    ShopPurchasesSection *section = nullptr;
    if (purchases.showsSection()) {
        const bool isClient = m_cardModel.owner().kind() == SectionOwner::Kind::Client;
        section = new ShopPurchasesSection(purchases, isClient ? ShopPurchasesSection::Card::Client
                                                               : ShopPurchasesSection::Card::Visit,
                                           this);
        connect(section, &ShopPurchasesSection::openSale, this, &CardContent::openShopSale);
        connect(section, &ShopPurchasesSection::showAll, this, &CardContent::openAllShopPurchases);
    }
    // This index counts only when there was no block before. Inserting at the place of the custom
    // sections pushes them down by one, which leaves the purchases just above them.
    replaceBlock(m_shopPurchases, section, indexOf(m_customSections));
    m_shopPurchases = section;
}

void CardContent::openShopSale(const QUuid &saleID)
{
    // The QPointer turns null when the dialog is destroyed, so a sheet that is already gone is not
    // touched.
    if (m_shopSheet)
        m_shopSheet->close();
    auto *sheet = new ShopSaleSheet(m_cardModel.shopSales(), saleID, this);
    // The sheet is the context object, so the connection ends with it and the captured pointer is
    // not used after its destruction.
    connect(&m_cardModel.repository(), &CRMRepository::revisionChanged, sheet, [sheet] { sheet->detail().reload(); });
    m_shopSheet = sheet;
    sheet->open();
}

void CardContent::openAllShopPurchases()
{
    if (m_shopSheet)
        m_shopSheet->close();
    auto *sheet = new ShopClientPurchasesSheet(m_cardModel.shopSales(), m_cardModel.owner().id(),
                                               m_cardModel.cardName(), this);
    connect(&m_cardModel.repository(), &CRMRepository::revisionChanged, sheet, &ShopClientPurchasesSheet::reload);
    m_shopSheet = sheet;
    sheet->open();
}

QLabel *CardContent::textLabel(const QString &text, QWidget *parent, bool secondary)
{
    auto *label = new QLabel(text, parent);
    // QLabel otherwise guesses the format and would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *CardContent::lineLabel(const QString &text, QWidget *parent, bool secondary)
{
    auto *label = new ElidedLabel(text, parent);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *CardContent::selectableLabel(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, parent);
    label->setWordWrap(true);
    // At the trailing edge, like the card's other values.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab passes over the label, but after a click the keyboard can extend and copy the selection.
    label->setFocusPolicy(Qt::ClickFocus);
    return label;
}

QLabel *CardContent::noteLabel(const QString &text, QWidget *parent)
{
    QLabel *label = selectableLabel(text, parent);
    // Replaces the trailing alignment that selectableLabel() has just set.
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

QStringList CardContent::noticeTexts() const
{
    QStringList texts;
    for (const InlineNotice *line : m_notices->findChildren<InlineNotice *>()) {
        // isHidden() looks at the line's own flag, so the lines still count while the card itself
        // is not on screen.
        if (!line->isHidden())
            texts.append(line->text());
    }
    return texts;
}

QList<QWidget *> CardContent::blocks() const
{
    QList<QWidget *> blocks;
    for (int index = 0; index < m_page->count(); ++index) {
        // The stretch at the end of the page has no widget and is passed over.
        if (QWidget *block = m_page->itemAt(index)->widget())
            blocks.append(block);
    }
    return blocks;
}

int CardContent::indexOf(QWidget *block) const
{
    return m_page->indexOf(block);
}

// Inserts the fresh block before the old one goes, so both exist while the focus is handed over.
// With the old block at 3, the fresh one takes 3 and the old one sits at 4 until it is disposed
// of.
void CardContent::replaceBlock(QWidget *old, QWidget *fresh, int index)
{
    if (old)
        index = m_page->indexOf(old);
    if (fresh) {
        m_page->insertWidget(index, fresh);
        // A screen reader reads the blocks in the order of the children: the fresh one where it is seen.
        for (int after = index + 1; after < m_page->count(); ++after)
            if (QWidget *next = m_page->itemAt(after)->widget();
                next && next != old && next->parentWidget() == fresh->parentWidget()) {
                // stackUnder() works only between siblings, hence the parent check above. It puts
                // the fresh block directly before next among the parent's children; the old block
                // is skipped because it is about to go.
                fresh->stackUnder(next);
                break;
            }
    }
    if (old && fresh)
        FocusOrder::handOver(*old, *fresh);
    // The old block may hold the button whose click led here.
    disposeWidget(old);
}

// Builds the whole header anew. If the record is not loaded, a header already shown stays as it
// is.
void CardContent::showHeader()
{
    if (!m_cardModel.isLoaded())
        return;
    auto *fresh = new CardHeader(
        headerModel(),
        [model = &m_cardModel](const QUuid &definitionID, const SectionOwner &owner) {
            model->removeFlag(definitionID, owner);
        },
        m_headerBlock);
    if (m_header) {
        m_headerColumn->removeWidget(m_header);
        disposeWidget(m_header);
    }
    // Index 0 keeps the header above the notices, which share this column.
    m_headerColumn->insertWidget(0, fresh);
    m_header = fresh;
}

void CardContent::showTechnical(const QUuid &entityID, const SyncMetadata &sync, bool isDemoRecord)
{
    // The disclosure stays as the user left it.
    const bool expanded = m_technical && m_technical->isExpanded();
    auto *technical = new TechnicalMetadataSection(entityID, sync, isDemoRecord, this);
    technical->setExpanded(expanded);
    // Used only the first time, to place the block between the tags and the stretch. With header,
    // custom sections, import data and tags at 0 to 3, it goes in at 4 and the stretch moves to 5.
    replaceBlock(m_technical, technical, m_page->indexOf(m_tags) + 1);
    m_technical = technical;
}

void CardContent::showNotices()
{
    // Only direct children are disposed of, since the widgets inside a line go with it. The layout
    // is not a widget and stays for the new lines.
    for (QWidget *old : m_notices->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disposeWidget(old);
    const QStringList lines = m_cardModel.notices();
    for (const QString &text : lines) {
        auto *line = new InlineNotice(InlineNotice::Kind::Warning, m_notices);
        line->setText(text);
        m_notices->layout()->addWidget(line);
    }
    // A hidden container takes no room in the column, so a card without notices has no gap under
    // its header.
    m_notices->setVisible(!lines.isEmpty());
}

#include "moc_CardContent.cpp"
