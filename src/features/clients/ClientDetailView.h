#pragma once

#include "features/shared/cards/CardDetailView.h"

#include <QtCore/QUuid>

class ClientCardContent;
class ClientCardModel;
class CRMRepository;
class TrashSyncState;

/** The client card: "Kunde löschen …" in the shared card frame, the client's blocks below. */
class ClientDetailView : public CardDetailView
{
    Q_OBJECT

public:
    ClientDetailView(CRMRepository &repository, const TrashSyncState &sync, const QUuid &clientID,
                     QWidget *parent = nullptr);
    ~ClientDetailView() override;

    ClientCardModel &model() const { return *m_model; }
    /** Null until the client was loaded once. */
    ClientCardContent *content() const { return m_content; }

protected:
    QWidget *makeContent() override;
    void openEditForm() override;

private:
    void openPetForm();

    ClientCardModel *m_model;
    ClientCardContent *m_content = nullptr;
};
