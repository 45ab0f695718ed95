#pragma once

#include "persistence/store/IntegrityError.h"

enum class BookingIntegrityCase {
    /** id, petID, kind, sourceKind or intakeID of a saved pet observation. */
    ObservationIdentityChanged = 1,
    /** id, connectorID or sourceBookingID of a saved booking intake. */
    IntakeIdentityChanged = 2,
};

/** A saved booking intake or pet observation whose identity would change. */
class BookingIntegrityError
    : public NumberedIntegrityError<BookingIntegrityCase, BookingIntegrityCase::IntakeIdentityChanged>
{
public:
    static constexpr QLatin1StringView domainSuffix{".BookingIntegrity"};

    explicit BookingIntegrityError(Case errorCase) : NumberedIntegrityError(domainSuffix, errorCase) {}
};
