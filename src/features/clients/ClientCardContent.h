#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class CardHeader;
class CardLinkRow;
class CardTagsSection;
class ClientCardModel;
class CustomSectionsSection;
class FormSection;
class ImportDataSection;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TechnicalMetadataSection;

/**
 * The loaded client card's blocks, top to bottom: header with its notices, pets, the client's
 * fields, contacts, short overview, custom sections, import data, tags and technical data.
 * It follows the model: a block is made again only when what it shows changed; the custom
 * sections and the tag section keep their own state across reloads. Stored text is shown as plain text.
 */
class ClientCardContent : public QWidget
{
    Q_OBJECT

public:
    /** Built once the model has loaded the client. */
    ClientCardContent(ClientCardModel &model, QWidget *parent = nullptr);

    CardHeader *header() const { return m_header; }
    /** The notice lines under the header, as shown. */
    QStringList noticeTexts() const;
    FormSection *petsSection() const { return m_pets; }
    QList<CardLinkRow *> petLinks() const;
    QPushButton *addPetButton() const { return m_addPet; }
    FormSection *clientSection() const { return m_client; }
    FormSection *contactsSection() const { return m_contacts; }
    /** Null without a summary. */
    FormSection *overviewSection() const { return m_overview; }
    CustomSectionsSection *customSections() const { return m_customSections; }
    /** Hidden while the client has no legacy records. */
    ImportDataSection *importData() const { return m_importData; }
    CardTagsSection *tagsSection() const { return m_tags; }
    TechnicalMetadataSection *technicalSection() const { return m_technical; }
    /** The blocks in their order on the card. */
    QList<QWidget *> blocks() const;

Q_SIGNALS:
    /** "Tier hinzufügen" */
    void addPetRequested();

private:
    void showDetail();
    void showHeader();
    void showNotices();
    void showSummary();
    /** Puts `fresh` where `old` was, or at `index` when there was none; either may be null. */
    void replaceBlock(QWidget *old, QWidget *fresh, int index);

    ClientCardModel &m_model;
    QVBoxLayout *m_page;
    FormSection *m_headerBlock;
    QVBoxLayout *m_headerColumn;
    CardHeader *m_header = nullptr;
    QWidget *m_notices;
    FormSection *m_pets = nullptr;
    QPushButton *m_addPet = nullptr;
    FormSection *m_client = nullptr;
    FormSection *m_contacts = nullptr;
    FormSection *m_overview = nullptr;
    CustomSectionsSection *m_customSections = nullptr;
    ImportDataSection *m_importData = nullptr;
    CardTagsSection *m_tags = nullptr;
    TechnicalMetadataSection *m_technical = nullptr;
};
