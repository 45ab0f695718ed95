#pragma once

#include <QtCore/QtGlobal>

class CRMRepository;
class VisitListIndex;

/**
 * The visit index the last visit list made, for the next visit list over the same repository
 * to start from: the main window makes a new list each time the visits are opened, and a
 * whole build over 100,000 visits takes longer than all the rest of showing them. Let go as
 * soon as the repository is at another revision or gone, so it never holds on to a dataset
 * the repository has moved on from. Main thread only.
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
};
