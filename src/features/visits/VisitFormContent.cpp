/*
 * Builds the form's sections once and then carries values both ways between the widgets and
 * VisitFormModel. An edit in a widget calls a model setter; the model answers a real change with
 * draftChanged(), which runs showDraft() and writes the draft back into the widgets. The round
 * trip ends there, because the model stays silent when a value is unchanged. Which optional rows
 * exist is decided during construction, so their pointers stay null for good and need a check
 * before use.
 */
#include "features/visits/VisitFormContent.h"

#include "features/shared/cards/NamedMultilineField.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/forms/CustomPeriodDays.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/DurationField.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/visits/VisitFormModel.h"
#include "features/visits/VisitPetPicker.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QShortcut>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** Fills the box anew only when the choices differ, so an open popup is left alone. */
void fillVisitFormChoices(QComboBox *box, const QStringList &labels, int current)
{
    // clear(), addItems() and setCurrentIndex() would otherwise announce index changes for what is
    // only a redraw of the model's state.
    const QSignalBlocker quiet(box);
    QStringList shown;
    for (int index = 0; index < box->count(); ++index)
        shown.append(box->itemText(index));
    if (shown != labels) {
        box->clear();
        box->addItems(labels);
    }
    // Needed even when the texts match, since the selection can change while the choices stay the
    // same.
    box->setCurrentIndex(current);
}

} // namespace

VisitFormContent::VisitFormContent(VisitFormModel &model, CareFields careFields,
                                   UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    m_loadError = new FormLoadErrorSection(this);
    m_loadError->setMessage(model.loadErrorMessage());
    layout->addWidget(m_loadError);
    layout->addWidget(petSection());
    layout->addWidget(visitSection(careFields));
    layout->addWidget(durationSection());
    layout->addWidget(amountSection());
    layout->addWidget(notesSection(defaults));
    if (model.provenance())
        layout->addWidget(m_provenance = originSection());
    layout->addStretch(1);

    // Connected after the sections are built: showDraft() uses the date, status, duration, amount
    // and note widgets without a null check.
    connect(&model, &VisitFormModel::draftChanged, this, &VisitFormContent::showDraft);
    // The model announces later changes only, so the values it loaded in its own constructor have
    // to be fetched once by hand.
    showDraft();
}

QWidget *VisitFormContent::firstField() const
{
    if (m_petPicker)
        return m_petPicker;
    // isHidden() reports what showDraft() set explicitly. isVisible() would be false for both
    // widgets as long as the window itself is not shown, which is when the first focus may be
    // asked for.
    return m_date->isHidden() ? static_cast<QWidget *>(m_setDate) : m_date;
}

FormSection *VisitFormContent::petSection()
{
    // Exactly one of the three rows is built, so one of m_fixedPet, m_petPicker and m_noPetsHint
    // is set and the other two stay null. The fixed label is tested first because a given pet
    // leaves the list of choices empty.
    auto *section = new FormSection(u"Tier"_s, this);
    if (const std::optional<QString> &fixed = m_model.fixedPetLabel()) {
        m_fixedPet = new ValueRow(u"Tier"_s, *fixed, false, section);
        section->addRow(m_fixedPet);
    } else if (!m_model.petChoices().isEmpty()) {
        m_petPicker = new VisitPetPicker(m_model.petChoices(), section);
        connect(m_petPicker, &VisitPetPicker::petChosen, this,
                [this](const std::optional<QUuid> &petID) { m_model.setPetID(petID); });
        // The picker is the sheet's search: Ctrl+F goes there from any field.
        auto *find = new QShortcut(QKeySequence::Find, this);
        // The picker is the context object, so the connection ends with it and the captured
        // pointer is not used after its deletion.
        connect(find, &QShortcut::activated, m_petPicker, [picker = m_petPicker] {
            picker->setFocus(Qt::ShortcutFocusReason);
            // With the old text selected, the next key typed starts a new search instead of
            // extending it.
            picker->lineEdit()->selectAll();
        });
        section->addRow(u"Tier"_s, m_petPicker);
    } else {
        m_noPetsHint =
            new QLabel(u"Noch keine Tiere vorhanden. Bitte zuerst ein Tier anlegen."_s, section);
        m_noPetsHint->setTextFormat(Qt::PlainText);
        m_noPetsHint->setWordWrap(true);
        m_noPetsHint->setForegroundRole(QPalette::PlaceholderText);
        section->addRow(m_noPetsHint);
    }
    return section;
}

FormSection *VisitFormContent::visitSection(CareFields careFields)
{
    auto *section = new FormSection(u"Besuch"_s, this);
    // The button while the visit has no day, the date edit from then on; never both.
    auto *dateRow = new QWidget(section);
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins({});
    m_setDate = new QPushButton(u"Datum setzen"_s, dateRow);
    // Inside a dialog a push button is auto-default, so Return pressed in the form could click it
    // and set a date unasked.
    m_setDate->setAutoDefault(false);
    connect(m_setDate, &QPushButton::clicked, this, [this] {
        // Read before the model call: setDateToToday() runs showDraft() synchronously, which hides
        // this button and takes the focus from it. Afterwards the date field is visible and can
        // take over the focus.
        const bool hadFocus = m_setDate->hasFocus();
        m_model.setDateToToday();
        if (hadFocus)
            m_date->setFocus(Qt::OtherFocusReason);
    });
    m_date = new DateField(dateRow);
    m_date->lineEdit()->setAccessibleName(u"Datum"_s);
    connect(m_date, &DateField::dateChanged, this,
            [this](const QDate &date) { m_model.setPickerDate(date); });
    dateLayout->addWidget(m_setDate, 0, Qt::AlignTop);
    dateLayout->addWidget(m_date, 1);
    section->addRow(u"Datum"_s, dateRow);

    m_status = new QComboBox(section);
    m_status->setAccessibleName(u"Status"_s);
    // activated comes from the user's choice only, so refilling the box in showDraft() does not
    // end up here. The list is fetched before the status is set, because it can shrink by that:
    // with four selectable statuses and an unknown one at index 4, picking index 1 leaves four
    // entries.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const QList<VisitStatus> choices = m_model.statusChoices();
        if (index >= 0 && index < choices.size())
            m_model.setStatus(choices[index]);
    });
    section->addRow(u"Status"_s, m_status);

    m_service = addTextRow(section,
                           new NamedMultilineField(u"Leistung"_s,
                                                   u"Leistung, z. B. Baden, Schneiden"_s, 1, 4,
                                                   {}, section),
                           &VisitFormModel::setServiceText);
    // Codes rather than prose: nothing is corrected in them.
    const auto codeField = [section](const QString &title, const QString &prompt,
                                     const QString &identifier) {
        auto *field = new NamedMultilineField(title, prompt, 1, 3, identifier, section);
        field->editor()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        return field;
    };
    // A field left out here keeps its value in the draft, since only its own editor would call the
    // setter. Saving therefore hands on the text as it was loaded. The same holds for the clipper
    // blades below.
    if (careFields.careProducts) {
        m_careProducts = addTextRow(section,
                                    codeField(u"Pflegeprodukte"_s,
                                              u"z. B. Banana 1:10 + PEK 1:3 + Mineral H"_s,
                                              u"visitCareProducts"_s),
                                    &VisitFormModel::setCareProducts);
    }
    if (careFields.clipperBlades) {
        m_clipperBlades = addTextRow(section,
                                     codeField(u"Scherköpfe"_s,
                                               u"z. B. 7F Rücken, 4F Beine, #10 Pfoten"_s,
                                               u"visitClipperBlades"_s),
                                     &VisitFormModel::setClipperBlades);
    }
    return section;
}

// Binds one text field to one setter of the model and adds it as a row. The field arrives already
// parented to the section, so the returned pointer is only a handle for showDraft() and the
// accessors.
NamedMultilineField *VisitFormContent::addTextRow(FormSection *section,
                                                  NamedMultilineField *field, TextSetter set)
{
    // bind_front fixes the setter and the model and leaves the text open, so the signal's argument
    // goes straight into the setter. The model is held by address and must live as long as this
    // widget can emit.
    connect(field, &NamedMultilineField::textChanged, this, std::bind_front(set, &m_model));
    section->addRow(field);
    return field;
}

LabeledTextField *VisitFormContent::addLineRow(FormSection *section, LabeledTextField *field,
                                               TextSetter set)
{
    connect(field, &LabeledTextField::textEdited, this, std::bind_front(set, &m_model));
    section->addRow(field);
    return field;
}

FormSection *VisitFormContent::durationSection()
{
    auto *section = new FormSection(u"Dauer"_s, this);
    m_duration = new DurationField(u"Tatsächliche Dauer"_s, u"visitDuration"_s, section);
    // The duration travels as one DurationDraft, the wording of the source as separate plain text;
    // neither is derived from the other here.
    connect(m_duration, &DurationField::draftChanged, this,
            [this](const DurationDraft &duration) { m_model.setDuration(duration); });
    section->addRow(m_duration);
    m_durationSource = addLineRow(section,
                                  new LabeledTextField(u"Dauer laut Quelle"_s,
                                                       u"optional, z. B. „ca. 1 Std.“"_s, section),
                                  &VisitFormModel::setDurationSourceText);
    section->addFooter(u"Tatsächliche Arbeitszeit am Tier – nur eintragen, wenn bekannt; beide "
                       u"Felder leer = unbekannt (nicht\u00A00). Geplante Dauer und Puffer aus "
                       u"der Buchung sind keine Arbeitszeit."_s);
    return section;
}

FormSection *VisitFormContent::amountSection()
{
    auto *section = new FormSection(u"Beträge (EUR)"_s, this);
    // Amount and tip reach the draft as typed: "45,50" stays that string, and an unfinished "45,"
    // is not reformatted by the refresh that follows the keystroke. An empty field stays an empty
    // text, not a zero.
    m_amount = addLineRow(section,
                          new LabeledTextField(u"Betrag (€)"_s, u"leer = unbekannt"_s, section),
                          &VisitFormModel::setAmountText);
    m_tip = addLineRow(section,
                       new LabeledTextField(u"Trinkgeld (€)"_s, u"leer = unbekannt"_s, section),
                       &VisitFormModel::setTipText);

    m_payment = new QComboBox(section);
    m_payment->setAccessibleName(u"Zahlungsart"_s);
    // The row index goes to the model unresolved. choosePayment() checks its range and leaves the
    // method alone when the entry already shown is picked again.
    connect(m_payment, &QComboBox::activated, &m_model, &VisitFormModel::choosePayment);
    // The payment row is added inside this call because addRow() returns the title label that is
    // to line up with the other two.
    FormSection::alignTitles({m_amount->titleLabel(), m_tip->titleLabel(),
                          section->addRow(u"Zahlungsart"_s, m_payment)});
    section->addFooter(u"Ein leeres Feld bedeutet „unbekannt“ und wird nicht als 0 € gespeichert. "
                       u"Beispiel: 45,50. Die Zahlungsart wird unabhängig vom Betrag gewählt."_s);
    return section;
}

FormSection *VisitFormContent::notesSection(UserDefaults &defaults)
{
    auto *section = new FormSection(u"Notizen"_s, this);
    m_visitNote = new NoteEditor(u"Besuchsnotiz"_s, u"Besuchsnotiz (optional)"_s, 6,
                                 defaults, section);
    m_visitNote->setObjectName(u"visitNote"_s);
    connect(m_visitNote, &NoteEditor::noteTextChanged, this,
            [this](const QString &text) { m_model.setVisitNote(text); });
    section->addRow(u"Besuchsnotiz"_s, m_visitNote);
    m_behaviorNote = new NoteEditor(u"Verhalten"_s, u"Verhalten beim Besuch (optional)"_s, 6,
                                    defaults, section);
    m_behaviorNote->setObjectName(u"visitBehaviorNote"_s);
    connect(m_behaviorNote, &NoteEditor::noteTextChanged, this,
            [this](const QString &text) { m_model.setBehaviorNote(text); });
    section->addRow(u"Verhalten"_s, m_behaviorNote);
    return section;
}

FormSection *VisitFormContent::originSection()
{
    auto *section = new FormSection(u"Herkunft (nicht änderbar)"_s, this);
    // Dereferenced without a check: the constructor calls this method only when provenance is
    // present. The model sets it while loading and not again, so showDraft() has no need to
    // refresh these rows.
    const Provenance &origin = *m_model.provenance();
    section->addRow(new ValueRow(u"Quelle"_s, origin.sourceSystem, false, section));
    section->addRow(new ValueRow(u"Ursprüngliche ID"_s, origin.sourceRecordID, false, section));
    return section;
}

// Writes the whole draft into the widgets after each change, whichever field it came from. The
// field being edited gets back the very value it has just sent.
void VisitFormContent::showDraft()
{
    const VisitDraft &draft = m_model.draft();
    if (m_petPicker)
        m_petPicker->showPet(draft.petID);

    // Both conditions read the same optional, so exactly one of the button and the date field is
    // shown.
    m_setDate->setVisible(!draft.visitDate);
    m_date->setVisible(draft.visitDate.has_value());
    // Passed again at each refresh, so a form left open past midnight learns the new day with the
    // next change. It comes from the model's clock, not from the computer's local date.
    m_date->setToday(CustomPeriodDays::toQDate(m_model.today()));
    // Without a day nothing is pushed: pickerDate() would give today, and writing that into the
    // hidden field could come back through dateChanged as a day nobody chose.
    if (draft.visitDate && m_date->date() != m_model.pickerDate())
        m_date->setDate(m_model.pickerDate());

    QStringList statusLabels;
    const QList<VisitStatus> statuses = m_model.statusChoices();
    for (const VisitStatus &status : statuses)
        statusLabels.append(status.germanLabel());
    // The index is found even for a status that cannot be selected, because statusChoices()
    // appends the draft's own when it is absent from the list.
    fillVisitFormChoices(m_status, statusLabels, static_cast<int>(statuses.indexOf(draft.status)));

    m_service->setText(draft.serviceText);
    if (m_careProducts)
        m_careProducts->setText(draft.careProducts);
    if (m_clipperBlades)
        m_clipperBlades->setText(draft.clipperBlades);
    // Compared first, so that a duration being typed is not set again by its own change.
    if (m_duration->draft() != draft.duration)
        m_duration->setDraft(draft.duration);
    m_durationSource->setText(draft.durationSourceText);
    m_amount->setText(draft.amountText);
    m_tip->setText(draft.tipText);

    QStringList paymentLabels;
    const QList<std::optional<PaymentMethod>> methods = m_model.paymentChoices();
    for (const std::optional<PaymentMethod> &method : methods)
        paymentLabels.append(PaymentMethod::germanLabel(method));
    // Labels and index follow the same order, with "no method" at 0. For an unknown stored method
    // the index points at the extra last entry.
    fillVisitFormChoices(m_payment, paymentLabels, m_model.paymentChoiceIndex());

    m_visitNote->setNoteText(draft.visitNote);
    m_behaviorNote->setNoteText(draft.behaviorNote);
}

#include "moc_VisitFormContent.cpp"
