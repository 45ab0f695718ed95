/*
 * Turns a booking snapshot into the owner and pet values shown for it. Each value is read by its
 * key and may be absent; the two detail lines are joined from pairs of such values, so a missing
 * half leaves no stray separator.
 */
#include "domain/intake/IntakeBookedIdentity.h"

#include "domain/intake/BookingSnapshotView.h"
#include "domain/pets/PetSex.h"
#include "domain/values/DisplayText.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

QString bookedIdentityJoin(const std::optional<QString> &first, const std::optional<QString> &second)
{
    QStringList parts;
    if (first)
        parts.append(*first);
    if (second)
        parts.append(*second);
    return parts.join(DisplayText::separator);
}

} // namespace

std::optional<IntakeBookedIdentity> IntakeBookedIdentity::make(const std::optional<BookingSnapshotView> &snapshot)
{
    if (!snapshot)
        return std::nullopt;
    IntakeBookedIdentity identity;
    identity.customer = snapshot->text(u"customerName"_s);
    std::optional<QString> contact = snapshot->text(u"phone"_s);
    // The e-mail is read only when there is no phone, so a booking with both shows the phone
    // alone.
    if (!contact)
        contact = snapshot->text(u"email"_s);
    identity.customerDetail = bookedIdentityJoin(contact, snapshot->text(u"customerCity"_s));
    identity.animal = snapshot->text(u"animalName"_s);
    identity.breed = snapshot->text(u"breed"_s);
    const std::optional<QString> sex = snapshot->text(u"animalSex"_s);
    // An absent sex stays absent instead of going through sexText(), so the type then stands
    // alone, without a separator.
    identity.animalDetail =
        bookedIdentityJoin(snapshot->text(u"animalType"_s), sex ? std::optional(sexText(*sex)) : std::nullopt);
    return identity;
}

QString IntakeBookedIdentity::sexText(const QString &booked)
{
    const PetSex sex = PetSex::fromRawValue(booked);
    if (sex == PetSexValue::Male || sex == PetSexValue::Female)
        return sex.germanLabel();
    return booked;
}
