#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class CardHeader;
class CardLinkRow;
class CardTagsSection;
class CustomSectionsSection;
class FormSection;
class ImportDataSection;
class QVBoxLayout;
class TechnicalMetadataSection;
class VisitCardModel;

/**
 * The loaded visit card's blocks, top to bottom: header with its notices, the visit, the booking
 * it came from, the pet's facts of this visit, amounts, notes, custom sections, the pet, the
 * import origin, import data, tags and technical data. A block is made again only when what it
 * shows changed; the custom sections and the tag section keep their own state across reloads.
 * Stored text is shown as plain text.
 */
class VisitCardContent : public QWidget
{
    Q_OBJECT

public:
    /** Built once the model has loaded the visit. */
    VisitCardContent(VisitCardModel &model, QWidget *parent = nullptr);

    CardHeader *header() const { return m_header; }
    /** The notice lines under the header, as shown. */
    QStringList noticeTexts() const;
    FormSection *visitSection() const { return m_visit; }
    /** Null without a booking. */
    FormSection *bookingSection() const { return m_booking; }
    /** Null without facts of the visit's own. */
    FormSection *factsSection() const { return m_facts; }
    FormSection *amountsSection() const { return m_amounts; }
    FormSection *notesSection() const { return m_notes; }
    CustomSectionsSection *customSections() const { return m_customSections; }
    FormSection *petSection() const { return m_pet; }
    /** Null without provenance. */
    FormSection *originSection() const { return m_origin; }
    ImportDataSection *importData() const { return m_importData; }
    CardTagsSection *tagsSection() const { return m_tags; }
    TechnicalMetadataSection *technicalSection() const { return m_technical; }
    /** The blocks in their order on the card. */
    QList<QWidget *> blocks() const;
    /** Every "label: value" row of a section, for tests and accessibility checks. */
    static QStringList rowTexts(const FormSection *section);

private:
    void showVisit();
    void showHeader();
    void showNotices();
    void showBooking();
    /** Puts `fresh` where `old` was, or after `before`; either may be null. */
    void replaceBlock(QWidget *old, QWidget *fresh, QWidget *before);

    VisitCardModel &m_model;
    QVBoxLayout *m_page;
    FormSection *m_headerBlock;
    QVBoxLayout *m_headerColumn;
    CardHeader *m_header = nullptr;
    QWidget *m_notices;
    FormSection *m_visit = nullptr;
    bool m_bookingPlaced = false;
    FormSection *m_booking = nullptr;
    FormSection *m_facts = nullptr;
    FormSection *m_amounts = nullptr;
    FormSection *m_notes = nullptr;
    CustomSectionsSection *m_customSections = nullptr;
    FormSection *m_pet = nullptr;
    FormSection *m_origin = nullptr;
    ImportDataSection *m_importData = nullptr;
    CardTagsSection *m_tags = nullptr;
    TechnicalMetadataSection *m_technical = nullptr;
};
