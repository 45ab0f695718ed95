#pragma once

#include "domain/navigation/DetailRoute.h"
#include "features/intake/IntakeIdentityRow.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class BookingSnapshotView;
struct BookingIntakeRecord;
struct IntakeLinkedCards;
struct IntakeListItem;

/**
 * What the intake card's identity, booking-data and technical sections show, as plain values.
 * Every text taken from the booking is shortened for its one-line or note place here.
 */
class IntakeCardContent
{
public:
    IntakeCardContent() = delete;

    struct IdentityEntry
    {
        IntakeIdentityRow::Line line;
        /** The card the row opens; none for the booked identity and records not on this device. */
        std::optional<DetailRoute> route;

        friend bool operator==(const IdentityEntry &, const IdentityEntry &) = default;
    };

    struct Identity
    {
        QString header;
        QList<IdentityEntry> entries;

        friend bool operator==(const Identity &, const Identity &) = default;
    };

    /**
     * The linked client, pet and visit, or the owner and pet as booked while nothing is linked;
     * none when nothing is linked and there is no booking data.
     */
    static std::optional<Identity> identity(const IntakeListItem &item, const IntakeLinkedCards &cards);

    struct Row
    {
        QString label;
        /** None shows a dimmed "–". */
        std::optional<QString> value;
        /** The value may be selected and copied. */
        bool selectable = true;

        friend bool operator==(const Row &, const Row &) = default;
    };

    static QString bookingDisclosureTitle();
    /** The sixteen rows of the booking data, in order. */
    static QList<Row> bookingRows(const BookingSnapshotView &snapshot);
    /** The one line of the "Buchungsdaten" section of a booking without booking data. */
    static QString missingBookingText(const BookingIntakeRecord &record);
    /** The service and the add-ons, joined with " + "; empty when there is neither. */
    static QString serviceLine(const BookingSnapshotView &snapshot);
    /** "Zustand im Kalender", "Im Kalender vorhanden", "Erfasst am". */
    static QList<Row> technicalRows(const BookingIntakeRecord &record);
};
