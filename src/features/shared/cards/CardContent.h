#pragma once

#include "features/importdata/ImportDataSection.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class CardHeader;
class CardModel;
class CardTagsSection;
class CustomSectionsSection;
class FormSection;
class QLabel;
class QVBoxLayout;
class TechnicalMetadataSection;
struct CardHeaderModel;
struct SyncMetadata;

/**
 * The blocks every loaded card shares: the header with the notice lines under it at
 * the top; custom sections, import data, tags and technical data at the bottom. The card puts
 * its own blocks between them. A block is made again only when what it shows changed; the
 * custom sections and the tag section keep their own state across reloads.
 */
class CardContent : public QWidget
{
    Q_OBJECT

public:
    CardHeader *header() const { return m_header; }
    /** The notice lines under the header, as shown. */
    QStringList noticeTexts() const;
    CustomSectionsSection *customSections() const { return m_customSections; }
    /** Hidden while there are no legacy records. */
    ImportDataSection *importData() const { return m_importData; }
    CardTagsSection *tagsSection() const { return m_tags; }
    TechnicalMetadataSection *technicalSection() const { return m_technical; }
    /** The blocks in their order on the card. */
    QList<QWidget *> blocks() const;

    /** A plain-text label, in the secondary colour when `secondary`. */
    static QLabel *textLabel(const QString &text, QWidget *parent, bool secondary = false);
    /** One line of plain text cut with "…" to its width, for the parts of a link row. */
    static QLabel *lineLabel(const QString &text, QWidget *parent, bool secondary = false);
    /** A value the user may want to copy, such as a phone number or a note. */
    static QLabel *selectableLabel(const QString &text, QWidget *parent);
    /** A note of some lines, copyable, read from the leading edge as running text is. */
    static QLabel *noteLabel(const QString &text, QWidget *parent);

protected:
    /** `ownerName` names the record in the tag section's sheets. */
    CardContent(CardModel &model, ImportDataSection::Scope scope, const QString &ownerName,
                QWidget *parent);

    /** Only asked while the record is loaded. */
    virtual CardHeaderModel headerModel() const = 0;
    void showHeader();
    void showTechnical(const QUuid &entityID, const SyncMetadata &sync, bool isDemoRecord);
    /** Puts `fresh` where `old` was, or at `index` when there was none; either may be null. */
    void replaceBlock(QWidget *old, QWidget *fresh, int index);
    int indexOf(QWidget *block) const;
    FormSection *headerBlock() const { return m_headerBlock; }

private:
    void showNotices();
    /** The shop purchases of a client or visit, just above the custom sections. */
    void showShopPurchases();
    void openShopSale(const QUuid &saleID);
    void openAllShopPurchases();

    CardModel &m_cardModel;
    QVBoxLayout *m_page;
    FormSection *m_headerBlock;
    QVBoxLayout *m_headerColumn;
    CardHeader *m_header = nullptr;
    QWidget *m_notices;
    CustomSectionsSection *m_customSections = nullptr;
    QWidget *m_shopPurchases = nullptr;
    QPointer<QDialog> m_shopSheet;
    ImportDataSection *m_importData = nullptr;
    CardTagsSection *m_tags = nullptr;
    TechnicalMetadataSection *m_technical = nullptr;
};
