/*
 * Builds the widgets of the fact form and keeps them in step with the model. A user's edit goes
 * through a widget signal to a model setter, the model emits draftChanged, and showDraft() writes
 * the resulting state back into the widgets. The note is the exception: it is filled once and
 * afterwards only flows to the model. Which value widgets exist is settled at construction from
 * the model's control, so later code tests their pointers for null.
 */
#include "features/pets/PetFactFormContent.h"

#include "features/pets/PetFactFormModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/forms/CustomPeriodDays.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/forms/LabeledTextField.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

PetFactFormContent::PetFactFormContent(PetFactFormModel &model, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The layout helper gets the model's load error and supplies both the parent for the sections
    // and the layout they are added to.
    const FormLoadErrorSection::Page page = FormLoadErrorSection::layOut(this, model.loadError());
    m_loadError = page.loadError;
    QWidget *editor = page.editor;
    QVBoxLayout *sections = page.sections;

    m_valueSection = new FormSection(model.sectionTitle(), editor);
    QList<QLabel *> titles;
    // Exactly one of m_rabiesGroup and m_value is created. Choosing once is enough, because none
    // of the model's setters changes the draft's kind.
    if (model.control() == PetFactFormModel::Control::Rabies) {
        auto *choices = new QWidget(m_valueSection);
        auto *row = new QHBoxLayout(choices);
        row->setContentsMargins({});
        m_rabiesGroup = new QButtonGroup(this);
        for (const auto &[label, answer] : PetFactFormModel::rabiesChoices()) {
            auto *button = new QRadioButton(label, choices);
            // Keeps the stored answer beside the German label: the button "Ja" carries "yes".
            // showDraft() compares this property with the draft, so the label can change without
            // affecting which button is checked.
            button->setProperty("answer", answer);
            m_rabiesGroup->addButton(button);
            m_rabies.append(button);
            row->addWidget(button);
            // Named first: clang before 16 cannot capture a structured binding.
            const QString chosen = answer;
            // Uses clicked, which Qt does not emit for setChecked(), so showDraft() can set the
            // buttons without writing back into the model.
            connect(button, &QRadioButton::clicked, this,
                    [this, chosen] { m_model.setRabies(chosen); });
        }
        row->addStretch(1);
        QLabel *title = m_valueSection->addRow(model.valueTitle(), choices);
        // Needs at least one entry in rabiesChoices(), since first() must not be called on an
        // empty list.
        title->setBuddy(m_rabies.first());
        titles.append(title);
    } else {
        m_value = new LabeledTextField(model.valueTitle(), model.valuePrompt(), m_valueSection);
        connect(m_value, &LabeledTextField::textEdited, this,
                [this](const QString &text) { m_model.setValueText(text); });
        m_valueSection->addRow(m_value);
    }
    // The recognized weight and the problem share one line that is always there, so the
    // form does not move while a weight is typed.
    auto *feedback = new QWidget(m_valueSection);
    auto *feedbackLines = new QVBoxLayout(feedback);
    feedbackLines->setContentsMargins({});
    feedbackLines->setSpacing(0);
    if (m_value)
        titles.append(m_value->titleLabel());
    // Only a weight gets the recognized row; for the other controls m_recognized and
    // m_recognizedRow stay null.
    if (model.control() == PetFactFormModel::Control::Weight) {
        m_recognized = new QLabel(feedback);
        m_recognized->setTextFormat(Qt::PlainText);
        m_recognizedRow = new QWidget(feedback);
        auto *row = new QHBoxLayout(m_recognizedRow);
        row->setContentsMargins({});
        auto *title = new QLabel(u"Erkannt"_s, m_recognizedRow);
        title->setTextFormat(Qt::PlainText);
        titles.append(title);
        row->addWidget(title);
        row->addWidget(m_recognized, 1);
        feedbackLines->addWidget(m_recognizedRow);
    }
    m_issue = new InlineNotice(InlineNotice::Kind::Warning, feedback);
    feedbackLines->addWidget(m_issue);
    m_issue->setText(u"—"_s);
    // Reserves the taller of the two lines, as only one is meant to show: a notice of 24 pixels
    // and a row of 18 reserve 24. Without a recognized row the second height counts as 0.
    feedback->setMinimumHeight(std::max(m_issue->sizeHint().height(),
                                        m_recognizedRow ? m_recognizedRow->sizeHint().height() : 0));
    m_valueSection->addRow(feedback);
    sections->addWidget(m_valueSection);

    auto *day = m_daySection = new FormSection({}, editor);
    m_hasDate = new QCheckBox(u"Mit Datum"_s, day);
    connect(m_hasDate, &QCheckBox::clicked, this, [this](bool on) { m_model.setHasDate(on); });
    day->addRow(m_hasDate);
    m_date = new DateField(day);
    m_date->lineEdit()->setAccessibleName(u"Stand"_s);
    // A date that cannot be converted to a CalendarDate is ignored, and the model keeps its
    // previous day.
    connect(m_date, &DateField::dateChanged, this, [this](QDate date) {
        if (const std::optional<CalendarDate> picked = CustomPeriodDays::fromQDate(date))
            m_model.setDate(*picked);
    });
    titles.append(day->addRow(u"Stand"_s, m_date));
    m_note = new NoteEditor(u"Bemerkung"_s, u"Bemerkung (optional)"_s, 4, defaults, day);
    // Filled before the signal is connected, so loading the stored note does not count as an edit.
    // showDraft() never refreshes this editor; a new way to change the draft's note would have to
    // update it too.
    m_note->setNoteText(model.draft().note);
    connect(m_note, &NoteEditor::noteTextChanged, this,
            [this](const QString &text) { m_model.setNote(text); });
    titles.append(day->addRow(u"Bemerkung"_s, m_note));
    // Runs once the titles of both sections are collected, so they are aligned together; a row
    // added later must put its title in the list before this call.
    FormSection::alignTitles(titles);
    auto *footer = new QLabel(PetFactFormModel::dateFooter(), day);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyle::font(footer->font(), TextStyle::Caption));
    footer->setForegroundRole(QPalette::PlaceholderText);
    day->addRow(footer);
    sections->addWidget(day);

    // The model emits draftChanged only for later changes, so the first fill needs the direct
    // call.
    connect(&model, &PetFactFormModel::draftChanged, this, &PetFactFormContent::showDraft);
    showDraft();
}

// Writes the model's whole state into the widgets, whichever field changed. It also runs in the
// middle of a user's edit, so nothing in it may cause a new change in the model.
void PetFactFormContent::showDraft()
{
    const PetFactDraft &draft = m_model.draft();
    if (m_value)
        m_value->setText(m_model.valueText());
    // Qt does not let the checked button of an exclusive group be unchecked directly, so
    // exclusivity is lifted while the states are set. With "no" in the draft, "Ja" is cleared and
    // "Nein" checked; with an answer matching neither, both end up clear.
    if (m_rabiesGroup) {
        // Neither choice is checked while the stored answer is neither.
        m_rabiesGroup->setExclusive(false);
        for (QRadioButton *button : std::as_const(m_rabies))
            button->setChecked(button->property("answer").toString() == draft.rabies);
        m_rabiesGroup->setExclusive(true);
    }
    const std::optional<QString> weight = m_model.recognizedWeight();
    const std::optional<QString> issue = m_model.valueIssue();
    if (m_recognized)
        m_recognized->setText(weight.value_or(QString()));
    m_issue->setText(issue.value_or(QString()));
    // Hiding goes first, so the line never holds both.
    if (m_recognizedRow && !weight)
        m_recognizedRow->setVisible(false);
    m_issue->setVisible(issue.has_value());
    if (m_recognizedRow && weight)
        m_recognizedRow->setVisible(true);
    m_hasDate->setChecked(m_model.hasDate());
    m_date->setToday(CustomPeriodDays::toQDate(m_model.today()));
    const QDate day = CustomPeriodDays::toQDate(m_model.date());
    // Set only when it differs, so a day the user has just picked is not written back into the
    // field it came from.
    if (m_date->date() != day)
        m_date->setDate(day);
    // Hides the title together with the field. The field still holds the model's day, which
    // reappears when the date is switched on again.
    m_daySection->formLayout()->setRowVisible(m_date, m_model.hasDate());
}

#include "moc_PetFactFormContent.cpp"
