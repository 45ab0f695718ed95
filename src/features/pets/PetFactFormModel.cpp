/*
 * Holds the state of one fact form and decides what it shows and whether it can be saved. The
 * constructor turns the sheet into a draft, or into a load error that blocks editing and saving.
 * The setters all go through change(), which signals only real differences; the texts and checks
 * are computed from the draft on demand. save() hands the draft to the repository, together with
 * the baseline when a fact is corrected.
 */
#include "features/pets/PetFactFormModel.h"

#include "domain/pets/WeightValue.h"
#include "domain/values/TextInput.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

PetFactFormModel::PetFactFormModel(CRMRepository &repository, const QUuid &petID,
                                   const PetFactSheet &sheet, CalendarDate today, QObject *parent)
    : EditFormModel(parent), m_repository(repository), m_petID(petID), m_sheet(sheet), m_date(today), m_today(today)
{
    // A sheet with a recorded kind starts a new fact, one with a fact id loads that fact, and one
    // with neither becomes a load error.
    if (const std::optional<PetFactKind> kind = sheet.recordedKind()) {
        m_draft.kind = *kind;
        m_draft.observedOn = today;
        // A new rabies entry starts on "Ja", so one click records the common answer.
        if (*kind == PetFactKindValue::Rabies)
            m_draft.rabies = u"yes"_s;
    } else if (const std::optional<QUuid> factID = sheet.factID()) {
        // A missing fact is thrown as an error inside this block, so it takes the same path as a
        // failed read: the catch turns both into m_loadError and the constructor completes.
        try {
            const std::optional<PetFactRecord> fact = repository.petFact(*factID);
            if (!fact)
                throw CRMError::notFound(SyncEntityType::PetObservation);
            m_draft = PetFactDraft::fromRecord(*fact);
            // A stored value that cannot be saved says why at once.
            m_valueTouched = true;
        } catch (...) {
            m_loadError = UserFacingMessage::text(std::current_exception());
        }
    } else {
        m_loadError = UserFacingMessage::text(CRMError::notFound(SyncEntityType::PetObservation));
    }
    // For an undated fact m_date keeps today from the initializer list, so switching the date on
    // proposes today.
    m_hasDate = m_draft.observedOn.has_value();
    if (m_draft.observedOn)
        m_date = *m_draft.observedOn;
    // Taken after the presets, so a new rabies form with "yes" and today's date reports no changes
    // until the user edits it, although it may already be savable.
    m_baseline = m_draft;
}

PetFactFormModel::~PetFactFormModel() = default;

QString PetFactFormModel::title() const
{
    return m_sheet.factID() ? u"Angabe korrigieren"_s : u"Wert erfassen"_s;
}

PetFactFormModel::Control PetFactFormModel::control() const
{
    if (m_draft.kind == PetFactKindValue::Weight)
        return Control::Weight;
    return m_draft.kind == PetFactKindValue::Rabies ? Control::Rabies : Control::Text;
}

QString PetFactFormModel::sectionTitle() const
{
    return m_draft.kind.germanLabel();
}

QString PetFactFormModel::valueTitle() const
{
    if (!m_draft.kind.isRecognized())
        return u"Text"_s;
    // The check above comes first because known() is dereferenced here. The three note kinds share
    // the general title below.
    switch (*m_draft.kind.known()) {
    case PetFactKindValue::Weight:
        return u"Gewicht (kg)"_s;
    case PetFactKindValue::Rabies:
        return u"Tollwutimpfung (Angabe Kunde)"_s;
    case PetFactKindValue::Age:
        return u"Alter (wie angegeben)"_s;
    case PetFactKindValue::Behavior:
        return u"Verhalten (wie beobachtet)"_s;
    case PetFactKindValue::BookingNote:
    case PetFactKindValue::CalendarNote:
    case PetFactKindValue::Note:
        break;
    }
    return u"Text"_s;
}

QString PetFactFormModel::valuePrompt() const
{
    if (m_draft.kind == PetFactKindValue::Weight)
        return u"z. B. 12,5 · ca. 6 · 6–7"_s;
    if (m_draft.kind == PetFactKindValue::Age)
        return u"z. B. 4 Jahre"_s;
    if (m_draft.kind == PetFactKindValue::Behavior)
        return u"z. B. ruhig, gut, schwer"_s;
    return {};
}

QString PetFactFormModel::valueText() const
{
    return control() == Control::Weight ? m_draft.weightText : m_draft.text;
}

std::optional<QString> PetFactFormModel::recognizedWeight() const
{
    if (control() != Control::Weight)
        return std::nullopt;
    const std::optional<WeightValue> weight = WeightValue::parse(m_draft.weightText);
    if (!weight)
        return std::nullopt;
    return weight->germanDisplay() + u" ("_s + WeightValue::qualifierWord(weight->qualifier) + u')';
}

// Returns what to show, which can be less than what blocks saving: canSave() asks the draft
// itself. A new text fact with an empty field may show nothing and still not be savable. After
// typing "a" and deleting it, m_valueTouched is set and the draft's first issue appears.
std::optional<QString> PetFactFormModel::valueIssue() const
{
    if (m_loadError)
        return std::nullopt;
    const QStringList issues = m_draft.issues();
    if (issues.isEmpty())
        return std::nullopt;
    // These cases show the issue at once, as neither is resolved by typing into a text field.
    if (!m_draft.kind.isRecognized() || control() == Control::Rabies)
        return issues.first();
    // The weight's own issue lists examples; the field's placeholder shows them already.
    if (control() == Control::Weight)
        return valueText().isEmpty() ? std::nullopt : std::optional(u"Nicht als Gewicht erkannt."_s);
    if (valueText().isEmpty() && !m_valueTouched)
        return std::nullopt;
    return issues.first();
}

QList<std::pair<QString, QString>> PetFactFormModel::rabiesChoices()
{
    return {{u"Ja"_s, u"yes"_s}, {u"Nein"_s, u"no"_s}};
}

// Compares contents, not edits made: typing a letter and deleting it again leads back to false.
bool PetFactFormModel::hasChanges() const
{
    return !m_loadError && m_draft != m_baseline;
}

bool PetFactFormModel::canSave() const
{
    return !m_loadError && m_draft.issues().isEmpty();
}

bool PetFactFormModel::save()
{
    if (m_loadError) {
        failSave(*m_loadError);
        return false;
    }
    try {
        // The fact id alone decides between correcting and recording. A correction passes the
        // baseline too, so the repository can tell the user's changes from the values as loaded.
        if (const std::optional<QUuid> factID = m_sheet.factID())
            m_repository.editFact(*factID, m_draft, m_baseline);
        else
            m_repository.recordFact(m_petID, m_draft);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

void PetFactFormModel::setValueText(const QString &text)
{
    // The touched flag is set inside the edit so that change() sees it. The conditional selects
    // the draft field itself, the same one valueText() reads, and assigns to it.
    change([&] {
        m_valueTouched = true;
        (control() == Control::Weight ? m_draft.weightText : m_draft.text) = text;
    });
}

void PetFactFormModel::setRabies(const QString &answer)
{
    change([&] { m_draft.rabies = answer; });
}

// Leaves m_date alone: with 12 May chosen, switching off empties the draft's day, and switching on
// again restores 12 May.
void PetFactFormModel::setHasDate(bool hasDate)
{
    change([&] {
        m_hasDate = hasDate;
        syncDay();
    });
}

void PetFactFormModel::setDate(CalendarDate date)
{
    change([&] {
        m_date = date;
        syncDay();
    });
}

void PetFactFormModel::setNote(const QString &note)
{
    change([&] { m_draft.note = note; });
}

QString PetFactFormModel::dateFooter()
{
    return u"Ohne Datum steht der Wert unter jedem datierten Wert (nie „heute“ angenommen)."_s;
}

// Must follow each change of m_hasDate or m_date, since saving and hasChanges() look only at the
// draft's day.
void PetFactFormModel::syncDay()
{
    m_draft.observedOn = m_hasDate ? std::optional(m_date) : std::nullopt;
}

// Runs the edit at once and compares the state before and after. The touched flag and m_date are
// compared separately because the draft can stay equal while they change, as when a day is set
// with the date off. An edit that changes nothing emits nothing, which ends the loop when the view
// writes a value back. After a load error edits are dropped, so the draft stays at its baseline.
void PetFactFormModel::change(const std::function<void()> &edit)
{
    if (m_loadError)
        return;
    const PetFactDraft before = m_draft;
    const bool touched = m_valueTouched;
    const bool hadDate = m_hasDate;
    const CalendarDate day = m_date;
    edit();
    if (m_draft == before && touched == m_valueTouched && hadDate == m_hasDate && day == m_date)
        return;
    Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

#include "moc_PetFactFormModel.cpp"
