#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/VisitRowModel.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <exception>
#include <functional>
#include <optional>

class CRMDataset;
class CRMRepository;
class QObject;
class VisitListIndex;

/**
 * The visit index the last visit list made, for the next visit list over the same repository
 * to start from: the main window makes a new list each time the visits are opened, and a
 * whole build over 100,000 visits takes longer than all the rest of showing them. Let go as
 * soon as the repository is at another revision or gone, so it never holds on to a dataset
 * the repository has moved on from.
 *
 * It also makes an index on the pool, one revision at a time, so that a list opened meanwhile
 * waits for that one instead of making a second; the making ends with the repository, not with
 * the list that asked. Main thread only.
 */
class VisitListKeptIndex
{
public:
    VisitListKeptIndex() = delete;

    /** What the repository's next index is made from: the kept one, else `own`. */
    static const VisitListIndex &previous(const CRMRepository &repository, const VisitListIndex &own);
    /** Keeps the index made for the repository at `revision`, in place of any other. */
    static void keep(CRMRepository &repository, qint64 revision, const VisitListIndex &index);
    static bool holds(const CRMRepository &repository);
    /** The kept index when it was made for `revision`. */
    static std::optional<VisitListIndex> at(const CRMRepository &repository, qint64 revision);

    /**
     * Makes the index of `data`, the repository's dataset at `revision`, on the pool from
     * `previous`, with what a list's first show under `filter` and `order` asks of it, and keeps
     * it while the repository is still at that revision.
     */
    static void make(CRMRepository &repository, const CRMDataset &data, qint64 revision,
                     const VisitListIndex &previous, const ListFilter &filter,
                     const QList<VisitColumnSort> &order, CalendarDate today);
    static bool isMaking(const CRMRepository &repository);
    /**
     * Calls `then` on `receiver` after the making under way has ended, with its revision and
     * what it threw or none, while the receiver exists.
     */
    static void whenMade(QObject *receiver, std::function<void(qint64, const std::exception_ptr &)> then);
};
