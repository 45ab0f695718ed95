#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class DisclosureGroup;
class FormSection;
class QWidget;
struct BookingIntakeRecord;
struct IntakeLinkedCards;
struct IntakeListItem;

/** The intake card's identity, booking-data and technical sections, built from their values. */
class IntakeCardSections
{
public:
    IntakeCardSections() = delete;

    using Toggled = std::function<void(bool open)>;

    /** Null when the card shows no identity section; a failed read of the cards leads it. */
    static FormSection *identity(const IntakeListItem &item, const IntakeLinkedCards &cards,
                                 const std::optional<QString> &cardsError, QWidget *parent);
    /** The booking-data disclosure, or the "Buchungsdaten" line without booking data. */
    static FormSection *booking(const IntakeListItem &item, bool open, Toggled toggled, QWidget *parent);
    static FormSection *technical(const BookingIntakeRecord &record, bool open, Toggled toggled, QWidget *parent);
    /** The disclosure of a section made by booking() or technical(); null for the plain line. */
    static DisclosureGroup *disclosureOf(const FormSection *section);
};
