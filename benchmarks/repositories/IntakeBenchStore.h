#pragma once

#include "StoreCopy.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

#include <memory>

class CRMRepository;

/**
 * A copy of the synthetic store (5,000 clients, 8,000 pets, 100,000 visits) with 10,000
 * booking intakes: two of three linked to a client, pet and visit, the third needing a match
 * with candidates, and 2,000 pet facts proposed by them. Made once per program.
 */
struct IntakeBenchStore
{
    static constexpr int bookings = 10'000;
    static constexpr int proposedFacts = 2'000;

    IntakeBenchStore();

    static IntakeBenchStore &shared();

    CRMRepository &repository();
    /** Closes the store and opens it again, as the program does at start: nothing read yet. */
    void reopen();
    /** A decision on another booking each call, so that none waits for an earlier one. */
    void decideNext();

    std::unique_ptr<StoreCopy::Opened> opened;
    QList<QUuid> bookingIDs;
    qsizetype nextBooking = 0;
};
