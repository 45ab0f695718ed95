#pragma once

#include "features/shared/cards/CardDetailView.h"

#include <QtCore/QUuid>

class CRMRepository;
class SalonDayClock;
class TrashSyncState;
class VisitCardContent;
class VisitCardModel;

/**
 * The visit card: "Besuch löschen …" in the shared card frame, the visit's blocks below. The
 * window or column names it "Besuch 01.03.2026", "Besuch" until loaded.
 */
class VisitDetailView : public CardDetailView
{
    Q_OBJECT

public:
    VisitDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &visitID,
                    QWidget *parent = nullptr);
    ~VisitDetailView() override;

    VisitCardModel &model() const { return *m_model; }
    /** Null until the visit was loaded once. */
    VisitCardContent *content() const { return m_content; }

protected:
    QWidget *makeContent() override;
    void openEditForm() override;

private:
    VisitCardModel *m_model;
    SalonDayClock *m_clock;
    VisitCardContent *m_content = nullptr;
};
