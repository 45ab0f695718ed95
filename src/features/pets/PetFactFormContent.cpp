#include "features/pets/PetFactFormContent.h"

#include "features/pets/PetFactFormModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/CustomPeriodDays.h"
#include "features/shared/widgets/FormLoadErrorSection.h"
#include "features/shared/widgets/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/LabeledTextField.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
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
    const FormLoadErrorSection::Page page = FormLoadErrorSection::layOut(this, model.loadError());
    m_loadError = page.loadError;
    QWidget *editor = page.editor;
    QVBoxLayout *sections = page.sections;

    m_valueSection = new FormSection(model.sectionTitle(), editor);
    if (model.control() == PetFactFormModel::Control::Rabies) {
        auto *choices = new QWidget(m_valueSection);
        auto *row = new QHBoxLayout(choices);
        row->setContentsMargins({});
        m_rabiesGroup = new QButtonGroup(this);
        for (const auto &[label, answer] : PetFactFormModel::rabiesChoices()) {
            auto *button = new QRadioButton(label, choices);
            button->setProperty("answer", answer);
            m_rabiesGroup->addButton(button);
            m_rabies.append(button);
            row->addWidget(button);
            connect(button, &QRadioButton::clicked, this,
                    [this, answer] { m_model.setRabies(answer); });
        }
        row->addStretch(1);
        QLabel *title = m_valueSection->addRow(model.valueTitle(), choices);
        title->setBuddy(m_rabies.first());
    } else {
        m_value = new LabeledTextField(model.valueTitle(), model.valuePrompt(), m_valueSection);
        connect(m_value, &LabeledTextField::textEdited, this,
                [this](const QString &text) { m_model.setValueText(text); });
        m_valueSection->addRow(m_value);
    }
    if (model.control() == PetFactFormModel::Control::Weight) {
        m_recognized = new QLabel(m_valueSection);
        m_recognized->setTextFormat(Qt::PlainText);
        m_recognized->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_recognizedRow = new QWidget(m_valueSection);
        auto *row = new QHBoxLayout(m_recognizedRow);
        row->setContentsMargins({});
        auto *title = new QLabel(u"Erkannt"_s, m_recognizedRow);
        title->setTextFormat(Qt::PlainText);
        row->addWidget(title);
        row->addWidget(m_recognized, 1);
        m_valueSection->addRow(m_recognizedRow);
    }
    m_issue = new InlineNotice(InlineNotice::Kind::Warning, m_valueSection);
    m_valueSection->addRow(m_issue);
    sections->addWidget(m_valueSection);

    auto *day = m_daySection = new FormSection({}, editor);
    m_hasDate = new QCheckBox(u"Mit Datum"_s, day);
    connect(m_hasDate, &QCheckBox::clicked, this, [this](bool on) { m_model.setHasDate(on); });
    day->addRow(m_hasDate);
    m_date = new QDateEdit(day);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_date->setAccessibleName(u"Stand"_s);
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (const std::optional<CalendarDate> picked = CustomPeriodDays::fromQDate(date))
            m_model.setDate(*picked);
    });
    day->addRow(u"Stand"_s, m_date);
    m_note = new NoteEditor(u"Bemerkung"_s, u"Bemerkung (optional)"_s, 1, 4, defaults, day);
    m_note->setNoteText(model.draft().note);
    connect(m_note, &NoteEditor::noteTextChanged, this,
            [this](const QString &text) { m_model.setNote(text); });
    day->addRow(u"Bemerkung"_s, m_note);
    auto *footer = new QLabel(PetFactFormModel::dateFooter(), day);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyle::font(footer->font(), TextStyle::Caption));
    footer->setForegroundRole(QPalette::PlaceholderText);
    day->addRow(footer);
    sections->addWidget(day);

    connect(&model, &PetFactFormModel::draftChanged, this, &PetFactFormContent::showDraft);
    showDraft();
}

void PetFactFormContent::showDraft()
{
    const PetFactDraft &draft = m_model.draft();
    if (m_value)
        m_value->setText(m_model.valueText());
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
    // Hidden rows, not hidden widgets: a form layout keeps the spacing of an empty row. Hiding
    // goes first, as showing lays the section out at once with every row then visible.
    QList<std::pair<QWidget *, bool>> rows{{m_issue, issue.has_value()}};
    if (m_recognizedRow)
        rows.append({m_recognizedRow, weight.has_value()});
    std::stable_partition(rows.begin(), rows.end(), [](const auto &row) { return !row.second; });
    for (const auto &[row, visible] : rows)
        m_valueSection->formLayout()->setRowVisible(row, visible);
    m_hasDate->setChecked(m_model.hasDate());
    const QDate day = CustomPeriodDays::toQDate(m_model.date());
    if (m_date->date() != day)
        m_date->setDate(day);
    m_daySection->formLayout()->setRowVisible(m_date, m_model.hasDate());
}
