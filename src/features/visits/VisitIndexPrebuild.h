#pragma once

#include "domain/lists/VisitListIndex.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class CRMRepository;
class ListStateStore;
class SalonDayClock;

/**
 * Makes the visit list's index of a large store on the pool once the store's dataset is read or
 * saved and no visit list keeps or makes one, so that opening the visits finds it kept
 * (VisitListKeptIndex) instead of building it on the GUI thread. What the list's first show
 * asks of it (its rows under the kept filter, their sections and order) is worked out with it.
 * Main thread only.
 */
class VisitIndexPrebuild : public QObject
{
    Q_OBJECT

public:
    /** listState: the main window's, whose visit filter the list shows first. */
    VisitIndexPrebuild(CRMRepository &repository, ListStateStore *listState, QObject *parent);

private:
    /** After the visit list, if one shows, has taken the same news. */
    void schedule();
    void build();

    CRMRepository &m_repository;
    QPointer<ListStateStore> m_listState;
    SalonDayClock *m_clock;
    /**
     * The last index made here. The kept one is let go at every save, and a save's chunks are
     * mostly those of the dataset before, so it holds little that the current dataset does not.
     */
    VisitListIndex m_last;
    bool m_queued = false;
};
