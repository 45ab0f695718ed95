#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"
#include "domain/sections/SectionOwner.h"
#include "domain/statistics/CardSummary.h"
#include "domain/tags/CardTags.h"
#include "features/shop/purchases/ShopCardPurchases.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <memory>
#include <optional>
#include <utility>

class CRMRepository;
class MainNavigation;
class TrashDeletionFlow;
class TrashSyncState;
class RepositoryShopSalesPort;
class ShopSalesPort;

/**
 * What the cards share without widgets: the reads beside the card's own record (trash state,
 * tags, short overview, import data) with their error lines, the flag removal of
 * the header and the delete with the way off the card afterwards. Reads once per repository
 * revision and only while the card is shown; a card shown again after a change reads anew. A
 * reload reads only the card's own rows, never the whole store. Every action names the card by id.
 */
class CardModel : public QObject
{
    Q_OBJECT

public:
    ~CardModel() override;

    CRMRepository &repository() const { return m_repository; }
    const SectionOwner &owner() const { return m_owner; }

    virtual LoadPhase loadPhase() const = 0;
    /** The failed read's text while failed; empty otherwise. */
    virtual QString failureMessage() const = 0;
    bool isLoaded() const { return loadPhase() == LoadPhase::Loaded; }
    /** The loaded record's name, the kind's name until loaded. */
    virtual QString cardName() const = 0;
    /** For example "Kunde im Papierkorb" or "Kunde nicht gefunden". */
    virtual QString notFoundTitle() const = 0;

    // What the last reload read

    /** Only picks the not-found title. */
    bool inTrash() const { return m_inTrash; }
    /** After a failed read the tags of the last good one, so an important flag stays in sight. */
    const CardTags &tags() const { return m_tags; }
    /** Present whenever the visits could be read, also for a card without visits; never on a visit's card. */
    const std::optional<CardSummary> &summary() const { return m_summary; }
    const QList<ImportSourceRecordSnapshot> &importRecords() const { return m_importRecords; }

    /** The failed flag removal; only the next removal changes it. */
    const std::optional<QString> &tagMessage() const { return m_tagMessage; }
    const std::optional<QString> &tagError() const { return m_tagError; }
    const std::optional<QString> &summaryError() const { return m_summaryError; }
    const std::optional<QString> &importError() const { return m_importError; }
    /** The lines under the header: the failed removal, then each failed read, the card's own last. */
    QStringList notices() const;

    // Lifecycle

    /** A shown card reads when the revision moved since its last good read. */
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    // Actions

    /** "Hinweis erledigt": takes the flag off the card, keeping its assignment as done. */
    void removeFlag(const QUuid &definitionID, const SectionOwner &owner);

    /** The flow that asks, moves to the trash and reports a failed move. */
    TrashDeletionFlow &deletionFlow() const { return *m_deletion; }

    /** The shop purchases of a client or visit card; none while the shop is closed. */
    const ShopCardPurchases &shopPurchases() const { return m_shopPurchases; }
    /** What the card's sale sheets read and void through. */
    ShopSalesPort &shopSales() const;
    struct DeleteLook
    {
        bool enabled = false;
        QString toolTip;

        friend bool operator==(const DeleteLook &, const DeleteLook &) = default;
    };
    /** The gate's look, disabled too until the record is loaded; asked anew on every call. */
    DeleteLook deleteLook() const;
    /** The delete button: the question, or a refusal or failed preview as deleteFailure(). */
    void requestDeletion();
    /** For the "Nicht gespeichert" alert. */
    const std::optional<QString> &deleteFailure() const { return m_deleteFailure; }
    void dismissDeleteFailure();
    /**
     * After the move: pops a pushed card, or clears the selection that showed this card. A card
     * window has no main navigation and stays, showing the record in the trash.
     */
    void leaveCard(MainNavigation *navigation) const;

    static QString editTitle();

Q_SIGNALS:
    /** The load state or the not-found title changed. */
    void stateChanged();
    void tagsChanged();
    void summaryChanged();
    void shopPurchasesChanged();
    void importRecordsChanged();
    void noticesChanged();
    void deleteFailureChanged();

protected:
    CardModel(CRMRepository &repository, const TrashSyncState &sync, const SectionOwner &owner,
              QObject *parent);

    /** Reads the card's own record, last in a reload; true when what it shows moved. */
    virtual bool readDetail() = 0;
    /** Emits the card's own change signals after a reload, before noticesChanged(). */
    virtual void announceDetail() {}

    /** A read beside the record inside readDetail(): its value, or `fallback` and a notice line. */
    template <typename T, typename Read>
    T sideRead(Read read, T fallback, const char *what, const QString &lead)
    {
        try {
            return read();
        } catch (...) {
            m_freshSideErrors.append(lead + readFailure(what));
            return fallback;
        }
    }

    /** A read into `state`; a thrown error leaves it failed and the revision to be read again. */
    template <typename T, typename Read>
    bool readInto(LoadState<T> &state, Read read)
    {
        LoadState<T> fresh;
        try {
            fresh = LoadState<T>::fromRead(read());
        } catch (...) {
            fresh = LoadState<T>::failed(readFailure("its record"));
            m_loadedRevision.reset();
        }
        return assign(state, std::move(fresh));
    }

    template <typename T>
    static bool assign(T &field, T value)
    {
        if (field == value)
            return false;
        field = std::move(value);
        return true;
    }

private:
    void revisionChanged();
    void setDeleteFailure(const QString &text);
    /** The German text of the error being handled, after a line in the log without personal data. */
    QString readFailure(const char *what) const;

    CRMRepository &m_repository;
    SectionOwner m_owner;
    TrashDeletionFlow *m_deletion;
    const TrashSyncState &m_sync;
    std::unique_ptr<RepositoryShopSalesPort> m_shopSales;
    ShopCardPurchases m_shopPurchases;

    bool m_inTrash = false;
    CardTags m_tags;
    std::optional<CardSummary> m_summary;
    /** The card's own side reads that failed, in the order read. */
    QStringList m_sideErrors;
    QStringList m_freshSideErrors;
    QList<ImportSourceRecordSnapshot> m_importRecords;
    std::optional<QString> m_tagMessage;
    std::optional<QString> m_tagError;
    std::optional<QString> m_summaryError;
    std::optional<QString> m_importError;
    std::optional<QString> m_deleteFailure;

    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
};
