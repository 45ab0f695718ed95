#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/PetSpecies.h"
#include "domain/tags/AppliedTag.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <compare>
#include <optional>

/**
 * An amount as the visit table sorts it: unknown amounts apart from every stored one (also
 * from stored negative amounts), before them in ascending order; known ones by their cents.
 */
struct KnownCents
{
    bool known = false;
    qint64 cents = 0;

    static KnownCents of(const std::optional<qint64> &cents)
    {
        return cents ? KnownCents{true, *cents} : KnownCents{};
    }

    friend bool operator==(const KnownCents &, const KnownCents &) = default;
    friend std::strong_ordering operator<=>(const KnownCents &, const KnownCents &) = default;
};

/** One row of the visit list. */
struct VisitRowModel
{
    QUuid id;
    std::optional<CalendarDate> date;
    QUuid petID;
    /** The pet's name unless blank; "Ohne Namen" also when the pet is not in the dataset. */
    QString petName;
    /** Unknown when the pet is not in the dataset. */
    PetSpecies species = PetSpeciesValue::Unknown;
    QUuid clientID;
    /** The client's name unless blank; "Ohne Namen" also when the client is not in the dataset. */
    QString ownerName;
    std::optional<QString> serviceText;
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    std::optional<PaymentMethod> paymentMethod;
    VisitStatus status = VisitStatusValue::NeedsReview;
    QDateTime createdAt;
    /** The visit's own tags, of every kind, in the tag index's order. */
    QList<AppliedTag> tags;
    /** The pet's flags, then the client's, each marked with where it comes from. */
    QList<AppliedTag> inheritedFlags;
    std::optional<QString> petBreed;

    // The keys of the table's columns, computed on demand.

    /** CalendarDate::dayNumber; the smallest qint64 for an undated visit. A display and
     *  compatibility value: the table sorts by dateOrder(), never by negating this. */
    qint64 dateKey() const;
    /** (dated, day number): undated rows before dated ones in ascending order. */
    std::pair<bool, qint64> dateOrder() const;
    /** The cents, or -1 when absent. Not a sort key: -1 is also a stored amount; see amountOrder. */
    qint64 amountKey() const;
    qint64 tipKey() const;
    /** What the amount and tip columns sort by. */
    KnownCents amountOrder() const { return KnownCents::of(amountCents); }
    KnownCents tipOrder() const { return KnownCents::of(tipCents); }
    /** "Nicht angegeben" for no method and for the stored text "none", else the German label. */
    QString paymentKey() const;
    QString statusKey() const;
    /** The service text as stored, the empty text when absent. */
    QString serviceKey() const;
    /** The names of all tags (trimmed, "Ohne Namen" when blank), joined with ", ". */
    QString markerKey() const;

    friend bool operator==(const VisitRowModel &, const VisitRowModel &) = default;
};

/** A sortable column of the visit table. */
enum class VisitColumn { Date, Pet, Owner, Service, Amount, Tip, Payment, Status, Markers };

/** One sort key the user chose in the visit table: a column and its direction. */
struct VisitColumnSort
{
    VisitColumn column = VisitColumn::Date;
    bool ascending = true;

    friend bool operator==(const VisitColumnSort &, const VisitColumnSort &) = default;
};
