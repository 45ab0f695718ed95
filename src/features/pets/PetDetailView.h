#pragma once

#include "features/shared/cards/CardDetailView.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QUuid>

class CRMRepository;
class PetCardContent;
class PetCardModel;
class PetFactSheet;
class TrashSyncState;

/**
 * The pet card: "Tier löschen …" in the shared card frame, the pet's blocks below. It presents
 * the pet form, the visit form and the fact sheets its blocks ask for; a save refreshes the card
 * through the revision only.
 */
class PetDetailView : public CardDetailView
{
    Q_OBJECT

public:
    /** `now`: the clock for the fact form's day and the new visit's time; the system's without. */
    PetDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &petID,
                  QWidget *parent = nullptr, SalonDayClock::Now now = {});
    ~PetDetailView() override;

    PetCardModel &model() const { return *m_model; }
    /** Null until the pet was loaded once. */
    PetCardContent *content() const { return m_content; }

protected:
    QWidget *makeContent() override;
    void openEditForm() override;

private:
    void openVisitForm();
    void openFactSheet(const PetFactSheet &sheet);

    PetCardModel *m_model;
    SalonDayClock *m_clock;
    PetCardContent *m_content = nullptr;
};
