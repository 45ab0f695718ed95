/*
 * Loads a visit or prepares a new one in the constructor, then holds the draft until it is saved.
 * The setters pass through setDraftField(), which emits draftChanged() on a real change. save()
 * hands the draft to the repository and ends either in saved() or in an error text. Exceptions
 * from loading and saving are caught here and turned into messages; a load error blocks every
 * later save.
 */
#include "features/visits/VisitFormModel.h"

#include "domain/calendar/SalonCalendar.h"
#include "domain/pets/PetDetail.h"
#include "domain/values/DisplayText.h"
#include "domain/visits/VisitRecord.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

/** Every form starts here: a visit counts as done, and no payment method is assumed. */
VisitDraft emptyVisitFormDraft()
{
    VisitDraft draft;
    draft.status = VisitStatusValue::Completed;
    return draft;
}

QString fixedVisitPetLabel(const QString &petName, const QString &ownerName)
{
    return petName + DisplayText::separator + DisplayText::clientName(ownerName);
}

} // namespace

VisitFormModel::Mode VisitFormModel::Mode::create(std::optional<QUuid> petID)
{
    return {true, petID};
}

VisitFormModel::Mode VisitFormModel::Mode::edit(const QUuid &visitID)
{
    return {false, visitID};
}

// One id slot serves both modes and m_isCreate says what it means, so this accessor and visitID()
// never pass off a visit's id as a pet's or the reverse.
std::optional<QUuid> VisitFormModel::Mode::petID() const
{
    return m_isCreate ? m_id : std::nullopt;
}

std::optional<QUuid> VisitFormModel::Mode::visitID() const
{
    return m_isCreate ? std::nullopt : m_id;
}

VisitFormModel::VisitFormModel(CRMRepository &repository, Mode mode, const QDateTime &now,
                               QObject *parent)
    : EditFormModel(parent),
      m_repository(repository),
      m_id(QUuid::createUuid()),
      m_mode(mode),
      m_draft(emptyVisitFormDraft())
{
    try {
        if (const std::optional<QUuid> visitID = mode.visitID()) {
            const std::optional<VisitRecord> record = repository.visitRecord(*visitID);
            // Thrown inside the try block so that a missing record takes the same way as a failed
            // read: it becomes the load error message.
            if (!record)
                throw CRMError::notFound(SyncEntityType::Visit);
            m_draft = VisitDraft::fromRecord(*record);
            m_fixedPetLabel = fixedVisitPetLabel(DisplayText::petName(record->petName),
                                                 record->ownerDisplayName);
            m_provenance = record->provenance;
        } else {
            // The pet and the day stay in the draft even when the pet cannot be read.
            m_draft.petID = mode.petID();
            // Uses the moment passed in, since setClock() can be called only after construction.
            m_draft.visitDate = SalonCalendar::today(now);
            if (!mode.petID()) {
                m_petChoices = repository.petChoices();
            } else {
                const std::optional<PetDetail> detail = repository.petDetail(*mode.petID());
                if (!detail)
                    throw CRMError::notFound(SyncEntityType::Pet);
                m_fixedPetLabel =
                    fixedVisitPetLabel(detail->pet.displayName(), detail->pet.ownerDisplayName);
            }
        }
    } catch (...) {
        m_loadErrorMessage = UserFacingMessage::text(std::current_exception());
    }
    // Taken last, so the preset values do not count as edits: a new visit opens as completed, with
    // its pet and today's date, and hasChanges() is still false. It also runs after a failed load.
    m_original = m_draft;
}

VisitFormModel::~VisitFormModel() = default;

QString VisitFormModel::title() const
{
    return m_mode.isEdit() ? u"Besuch bearbeiten"_s : u"Neuer Besuch"_s;
}

bool VisitFormModel::hasChanges() const
{
    return m_draft != m_original;
}

bool VisitFormModel::canSave() const
{
    if (m_loadErrorMessage)
        return false;
    // For a new visit the fixed label is proof that the given pet was read, as it is set only
    // after petDetail() returned one.
    if (m_mode.isEdit() || m_fixedPetLabel)
        return true;
    // Without a chosen pet the repository refuses and says so; without any pet there is none
    // to choose.
    return !m_petChoices.isEmpty();
}

bool VisitFormModel::save()
{
    clearSaveError();
    // Checked here as well, so a caller that skips canSave() cannot write a draft that was never
    // loaded properly.
    if (m_loadErrorMessage) {
        failSave(*m_loadErrorMessage);
        return false;
    }
    try {
        QUuid visitID;
        if (const std::optional<QUuid> edited = m_mode.visitID()) {
            // What it wrote does not matter: an unchanged form saves too.
            m_repository.updateVisit(*edited, m_draft, m_original);
            visitID = *edited;
        } else {
            visitID = m_repository.createVisit(m_draft);
        }
        // Stored before the signal, so a slot that reads savedVisitID() already finds the new
        // value.
        m_savedVisitID = visitID;
        Q_EMIT saved(visitID);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

// The member pointer names the draft field to write, so one body serves all setters. Value is
// deduced from both arguments and must match exactly; that is why setDateToToday() wraps its day
// in an optional first.
template <typename Value>
void VisitFormModel::setDraftField(Value VisitDraft::*field, const Value &value)
{
    if (applyDraftEdit(m_draft, [&](VisitDraft &draft) { draft.*field = value; }))
        Q_EMIT draftChanged();
}

QDate VisitFormModel::pickerDate() const
{
    // Without a date the picker offers the salon's day, not this computer's.
    const CalendarDate day = m_draft.visitDate.value_or(today());
    return QDate(static_cast<int>(day.year()), static_cast<int>(day.month()),
                 static_cast<int>(day.day()));
}

CalendarDate VisitFormModel::today() const
{
    return SalonCalendar::today(currentMoment());
}

void VisitFormModel::setPickerDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // QDate accepts years that CalendarDate refuses, such as 10000. The draft then keeps the day
    // it had.
    const std::optional<CalendarDate> day =
        CalendarDate::fromYearMonthDay(date.year(), date.month(), date.day());
    if (!day)
        return;
    setDraftField(&VisitDraft::visitDate, day);
}

void VisitFormModel::setDateToToday()
{
    // A sheet may stay open past midnight: the day is the one of the click.
    setDraftField(&VisitDraft::visitDate, std::optional<CalendarDate>(today()));
}

// Emits nothing, so a view shows the new clock's day only at its next refresh. An empty function
// brings back the system time.
void VisitFormModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime VisitFormModel::currentMoment() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void VisitFormModel::setPetID(const std::optional<QUuid> &petID)
{
    setDraftField(&VisitDraft::petID, petID);
}

void VisitFormModel::setStatus(const VisitStatus &status)
{
    setDraftField(&VisitDraft::status, status);
}

void VisitFormModel::setServiceText(const QString &text)
{
    setDraftField(&VisitDraft::serviceText, text);
}

void VisitFormModel::setCareProducts(const QString &text)
{
    setDraftField(&VisitDraft::careProducts, text);
}

void VisitFormModel::setClipperBlades(const QString &text)
{
    setDraftField(&VisitDraft::clipperBlades, text);
}

void VisitFormModel::setDuration(const DurationDraft &duration)
{
    setDraftField(&VisitDraft::duration, duration);
}

void VisitFormModel::setDurationSourceText(const QString &text)
{
    setDraftField(&VisitDraft::durationSourceText, text);
}

void VisitFormModel::setAmountText(const QString &text)
{
    setDraftField(&VisitDraft::amountText, text);
}

void VisitFormModel::setTipText(const QString &text)
{
    setDraftField(&VisitDraft::tipText, text);
}

void VisitFormModel::setPaymentMethod(const std::optional<PaymentMethod> &method)
{
    setDraftField(&VisitDraft::paymentMethod, method);
}

void VisitFormModel::setVisitNote(const QString &text)
{
    setDraftField(&VisitDraft::visitNote, text);
}

void VisitFormModel::setBehaviorNote(const QString &text)
{
    setDraftField(&VisitDraft::behaviorNote, text);
}

QList<VisitStatus> VisitFormModel::statusChoices() const
{
    QList<VisitStatus> choices = VisitStatus::selectableCases();
    // A status of a newer version stays selected until another is picked, so saving keeps it.
    if (!choices.contains(m_draft.status))
        choices.append(m_draft.status);
    return choices;
}

QList<std::optional<PaymentMethod>> VisitFormModel::paymentChoices() const
{
    QList<std::optional<PaymentMethod>> choices{std::nullopt};
    for (const PaymentMethod &method : PaymentMethod::selectableCases())
        choices.append(method);
    // Equality means the draft's method is unknown. With three selectable methods the list holds
    // four entries, 0 to 3; a known method gives at most 3, an unknown one gives 4, exactly where
    // it is appended.
    if (paymentChoiceIndex() == choices.size())
        choices.append(m_draft.paymentMethod);
    return choices;
}

int VisitFormModel::paymentChoiceIndex() const
{
    // Whatever reads as "Nicht angegeben" (a stored "none" of older data too) is the first entry.
    if (PaymentMethod::germanLabel(m_draft.paymentMethod) == PaymentMethod::germanLabel(std::nullopt))
        return 0;
    const QList<PaymentMethod> selectable = PaymentMethod::selectableCases();
    // Safe to dereference: an absent method has the label compared above and has already returned
    // 0.
    const qsizetype known = selectable.indexOf(*m_draft.paymentMethod);
    // The added 1 makes room for the leading "no method" entry: the first selectable method, index
    // 0, is entry 1.
    return int(known >= 0 ? known + 1 : selectable.size() + 1);
}

void VisitFormModel::choosePayment(int index)
{
    const QList<std::optional<PaymentMethod>> choices = paymentChoices();
    // Picking the entry shown keeps a stored "none" as it was read.
    if (index < 0 || index >= choices.size() || index == paymentChoiceIndex())
        return;
    // Choosing entry 0 while a real method is set stores nullopt, which clears the method.
    setPaymentMethod(choices[index]);
}

#include "moc_VisitFormModel.cpp"
