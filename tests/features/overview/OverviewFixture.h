#pragma once

#include "features/overview/OverviewModel.h"
#include "features/visits/VisitListFixture.h"

#include <QtCore/QDateTime>

#include <memory>

/**
 * A saved store as the visit list tests write it, seen by the start page on 1 March 2026 with
 * the main window's list state and navigation; the navigation starts on the overview and the
 * list state's return section on the statistics.
 */
class OverviewFixture : public VisitListFixture
{
protected:
    OverviewFixture();
    ~OverviewFixture() override;

    /** Made on first use, with or without the window's list state and navigation, and shown. */
    OverviewModel &overview(bool withListState = true, bool withNavigation = true);
    /** A new flag on the card, important or not. */
    QUuid flag(const SectionOwner &owner, const QString &name, bool important);
    /** Clears the visit's creation time in the store without saving: reads fail until repaired. */
    void damageUnsaved(const QUuid &visit);
    void repairUnsaved(const QUuid &visit);

    QDateTime now = testInstant(7200);

private:
    std::unique_ptr<OverviewModel> m_overview;
};
