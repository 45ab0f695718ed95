#pragma once

#include "features/shared/cards/CardContent.h"

#include <QtCore/QStringList>

class FormSection;
class VisitCardModel;

/**
 * The loaded visit card's blocks, top to bottom: header with its notices, the visit, the booking
 * it came from, the pet's facts of this visit, amounts, notes, custom sections, the pet, the
 * import origin, import data, tags and technical data. Stored text is shown as plain text.
 */
class VisitCardContent : public CardContent
{
    Q_OBJECT

public:
    /** Built once the model has loaded the visit. */
    VisitCardContent(VisitCardModel &model, QWidget *parent = nullptr);

    FormSection *visitSection() const { return m_visit; }
    /** Null without a booking. */
    FormSection *bookingSection() const { return m_booking; }
    /** Null without facts of the visit's own. */
    FormSection *factsSection() const { return m_facts; }
    FormSection *amountsSection() const { return m_amounts; }
    FormSection *notesSection() const { return m_notes; }
    FormSection *petSection() const { return m_pet; }
    /** Null without provenance. */
    FormSection *originSection() const { return m_origin; }
    /** Every "label: value" row of a section, for tests and accessibility checks. */
    static QStringList rowTexts(const FormSection *section);

protected:
    CardHeaderModel headerModel() const override;

private:
    void showVisit();
    void showBooking();
    /** Puts `fresh` where `old` was, or after `before`; either may be null. */
    void placeAfter(QWidget *old, QWidget *fresh, QWidget *before);

    VisitCardModel &m_model;
    FormSection *m_visit = nullptr;
    bool m_bookingPlaced = false;
    FormSection *m_booking = nullptr;
    FormSection *m_facts = nullptr;
    FormSection *m_amounts = nullptr;
    FormSection *m_notes = nullptr;
    FormSection *m_pet = nullptr;
    FormSection *m_origin = nullptr;
};
