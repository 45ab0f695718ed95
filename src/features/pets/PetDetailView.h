#pragma once

#include "features/shared/cards/CardDetailView.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QUuid>

class CRMRepository;
class PetCardContent;
class PetCardModel;
class PetFactSheet;
class PetPhotoActions;
class PetPhotoStore;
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
    /**
     * `photos`: null where no photo store runs, and the card has no photo section. `now`: the
     * clock for the fact form's day and the new visit's time; the system's without.
     */
    PetDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &petID,
                  PetPhotoStore *photos, QWidget *parent = nullptr, SalonDayClock::Now now = {});
    ~PetDetailView() override;

    PetCardModel &model() const { return *m_model; }
    /** Null until the pet was loaded once. */
    PetCardContent *content() const { return m_content; }
    /** Null without a photo store. */
    PetPhotoActions *photoActions() const { return m_photoActions; }

protected:
    QWidget *makeContent() override;
    void openEditForm() override;

private:
    void openVisitForm();
    void openFactSheet(const PetFactSheet &sheet);

    PetCardModel *m_model;
    SalonDayClock *m_clock;
    PetPhotoStore *m_photos;
    PetPhotoActions *m_photoActions = nullptr;
    PetCardContent *m_content = nullptr;
};
