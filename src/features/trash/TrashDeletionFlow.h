#pragma once

#include "domain/trash/TrashRootType.h"
#include "features/trash/DeletionRequest.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;
class TrashSyncState;

/**
 * Deleting a card to the trash, without widgets: the delete entry asks the gate and builds the
 * preview into a pending request, the host asks the user, confirm() moves the card. Every step
 * builds the gate anew, so a server that stopped offering the trash in between refuses.
 * Failures become one German text for the "Nicht gelöscht" alert. Main thread only.
 */
class TrashDeletionFlow : public QObject
{
    Q_OBJECT

public:
    TrashDeletionFlow(CRMRepository &repository, const TrashSyncState &sync,
                      QObject *parent = nullptr);

    /** What the open store knows of the server, for the forms the screen opens. */
    const TrashSyncState &sync() const { return m_sync; }

    /** How the delete entry of a menu or card looks right now. */
    struct EntryLook
    {
        bool enabled = true;
        QString toolTip;

        friend bool operator==(const EntryLook &, const EntryLook &) = default;
    };
    EntryLook entryLook() const;

    /** The delete entry's action: a request, or a failure when refused or the preview fails. */
    void requestDeletion(TrashRootType root, const QUuid &id);
    /**
     * Where a refused request or a failed preview goes instead of failure(): a card reports
     * them as "Nicht gespeichert", apart from a failed move.
     */
    void setRequestFailureHandler(std::function<void(const QString &text)> handler)
    {
        m_requestFailure = std::move(handler);
    }

    const std::optional<DeletionRequest> &request() const { return m_request; }
    /** The question of the pending request; "Löschen?" while none is pending. */
    QString confirmationTitle() const;
    QString confirmationMessage() const;

    /** "In den Papierkorb legen" for the request the question showed. */
    void confirm(DeletionRequest request);
    /** "Abbrechen", Esc or closing the question. */
    void dismissRequest();

    const std::optional<QString> &failure() const { return m_failure; }
    void dismissFailure();

    static QString confirmButtonText();
    static QString cancelButtonText();
    static QString failureTitle();

Q_SIGNALS:
    void requestChanged();
    void failureChanged();
    /** After the move, with the preview the question showed. */
    void deleted(const DeletionPreview &preview);

private:
    void setRequest(std::optional<DeletionRequest> request);
    void fail(const QString &text);
    void failRequest(const QString &text);

    CRMRepository &m_repository;
    const TrashSyncState &m_sync;
    std::optional<DeletionRequest> m_request;
    std::optional<QString> m_failure;
    std::function<void(const QString &)> m_requestFailure;
};
