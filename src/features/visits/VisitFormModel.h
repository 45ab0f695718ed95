#pragma once

#include "domain/pets/PetChoice.h"
#include "domain/values/Provenance.h"
#include "domain/visits/VisitDraft.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;

/**
 * One opening of the visit form: a new visit for a given pet, a new visit whose pet is still
 * to be chosen, or an existing visit. Everything is read once, when the model is made; the
 * draft sits beside the values as loaded, which are the baseline of an update. The repository
 * validates and merges; the model only hands over and keeps the outcome.
 */
class VisitFormModel : public EditFormModel
{
    Q_OBJECT

public:
    /** What the form does; two modes are equal when case and id agree. */
    class Mode
    {
    public:
        /** A new visit, for the given pet or with the pet still to be chosen. */
        static Mode create(std::optional<QUuid> petID);
        static Mode edit(const QUuid &visitID);

        bool isCreate() const { return m_isCreate; }
        bool isEdit() const { return !m_isCreate; }
        /** The given pet of a new visit; absent for an edit. */
        std::optional<QUuid> petID() const;
        /** The visit being edited; absent for a new visit. */
        std::optional<QUuid> visitID() const;

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        Mode(bool isCreate, std::optional<QUuid> id) : m_isCreate(isCreate), m_id(id) {}

        bool m_isCreate;
        std::optional<QUuid> m_id;
    };

    using Clock = std::function<QDateTime()>;

    /** Reads what the mode needs; `now` gives the salon day of a new visit. */
    VisitFormModel(CRMRepository &repository, Mode mode, const QDateTime &now,
                   QObject *parent = nullptr);
    ~VisitFormModel() override;

    /** New for every model, so an opener can tell two openings apart. */
    QUuid id() const { return m_id; }
    const Mode &mode() const { return m_mode; }
    /** "Neuer Besuch" or "Besuch bearbeiten". */
    QString title() const;
    const VisitDraft &draft() const { return m_draft; }
    /** The values as loaded; never changed afterwards. */
    const VisitDraft &original() const { return m_original; }
    /** The pet picker's entries; empty unless a new visit's pet is still to be chosen. */
    const QList<PetChoice> &petChoices() const { return m_petChoices; }
    /** "Bello · Anna Muster" when the pet is given or the visit exists. */
    const std::optional<QString> &fixedPetLabel() const { return m_fixedPetLabel; }
    /** Where an imported visit came from; edits only. */
    const std::optional<Provenance> &provenance() const { return m_provenance; }
    /** Why the form could not be loaded; nothing can be saved then. */
    const std::optional<QString> &loadErrorMessage() const { return m_loadErrorMessage; }
    /** The visit written by the last successful save. */
    const std::optional<QUuid> &savedVisitID() const { return m_savedVisitID; }

    bool hasChanges() const override;
    bool canSave() const override;
    /** Creates or updates through the repository; false with the German error kept. */
    bool save() override;

    /** The day the date picker shows: the draft's, or today's local day while there is none. */
    QDate pickerDate() const;
    /** The salon's day as the model's clock reads it now. */
    CalendarDate today() const;
    /** A day outside the years 1 to 9999 changes nothing. */
    void setPickerDate(const QDate &date);
    /** The salon's day of the moment it is called. */
    void setDateToToday();
    /** Where "today" is read; without one, the system time. */
    void setClock(Clock clock);

    // Edits of the draft; each announces draftChanged() only when the draft changed.
    void setPetID(const std::optional<QUuid> &petID);
    void setStatus(const VisitStatus &status);
    void setServiceText(const QString &text);
    void setCareProducts(const QString &text);
    void setClipperBlades(const QString &text);
    void setDuration(const DurationDraft &duration);
    void setDurationSourceText(const QString &text);
    void setAmountText(const QString &text);
    void setTipText(const QString &text);
    void setPaymentMethod(const std::optional<PaymentMethod> &method);
    void setVisitNote(const QString &text);
    void setBehaviorNote(const QString &text);

    /** The four selectable statuses, then the draft's own when this version does not know it. */
    QList<VisitStatus> statusChoices() const;
    /** None ("Nicht angegeben"), the three methods, then the draft's own unknown method. */
    QList<std::optional<PaymentMethod>> paymentChoices() const;
    /** The entry of paymentChoices() that shows the draft's method. */
    int paymentChoiceIndex() const;
    /** Picks an entry of paymentChoices(); the entry already shown changes nothing. */
    void choosePayment(int index);

Q_SIGNALS:
    void draftChanged();
    /** After a successful save, with the visit written. */
    void saved(const QUuid &visitID);

private:
    QDateTime currentMoment() const;
    /** Announces draftChanged() only when the value differs. */
    template <typename Value>
    void setDraftField(Value VisitDraft::*field, const Value &value);

    CRMRepository &m_repository;
    QUuid m_id;
    Mode m_mode;
    Clock m_clock;
    VisitDraft m_draft;
    VisitDraft m_original;
    QList<PetChoice> m_petChoices;
    std::optional<QString> m_fixedPetLabel;
    std::optional<Provenance> m_provenance;
    std::optional<QString> m_loadErrorMessage;
    std::optional<QUuid> m_savedVisitID;
};
