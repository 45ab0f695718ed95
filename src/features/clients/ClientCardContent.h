#pragma once

#include "features/shared/cards/CardContent.h"

#include <QtCore/QList>

class CardLinkRow;
class ClientCardModel;
class FormSection;
class QPushButton;

/**
 * The loaded client card's blocks, top to bottom: header with its notices, pets, the client's
 * fields, contacts, short overview, custom sections, import data, tags and technical data.
 * Stored text is shown as plain text.
 */
class ClientCardContent : public CardContent
{
    Q_OBJECT

public:
    /** Built once the model has loaded the client. */
    ClientCardContent(ClientCardModel &model, QWidget *parent = nullptr);

    FormSection *petsSection() const { return m_pets; }
    QList<CardLinkRow *> petLinks() const;
    QPushButton *addPetButton() const { return m_addPet; }
    FormSection *clientSection() const { return m_client; }
    FormSection *contactsSection() const { return m_contacts; }
    /** Null without a summary. */
    FormSection *overviewSection() const { return m_overview; }

Q_SIGNALS:
    /** "Tier hinzufügen" */
    void addPetRequested();

protected:
    CardHeaderModel headerModel() const override;

private:
    void showDetail();
    void showSummary();

    ClientCardModel &m_model;
    FormSection *m_pets = nullptr;
    QPushButton *m_addPet = nullptr;
    FormSection *m_client = nullptr;
    FormSection *m_contacts = nullptr;
    FormSection *m_overview = nullptr;
};
