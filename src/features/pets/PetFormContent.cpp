/*
 * Lays out the pet form as a column of sections and keeps it in step with a PetFormModel. Input
 * goes straight to the model's setters, and draftChanged makes showDraft() write the draft back
 * into the fields, so the draft in the model is what counts. The form of the owner section and the
 * load error are settled once in the constructor; later draft changes touch only field values. The
 * model is held by reference and must outlive the form's use of it.
 */
#include "features/pets/PetFormContent.h"

#include "features/pets/OwnerPicker.h"
#include "features/pets/PetFormModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Plain text stops QLabel from taking a string with tags for rich text, and the palette role lets
// the colour follow a palette change.
QLabel *petFormDimmedText(const QString &text, QWidget *parent, bool caption)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (caption)
        label->setFont(TextStyle::font(label->font(), TextStyle::Caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

/** A picker over the values the model offers; a pick goes straight into the draft. */
template <typename Value>
QComboBox *petFormChoiceBox(const QString &title, QWidget *parent, PetFormModel &model,
                            QList<Value> (PetFormModel::*choices)() const,
                            void (PetFormModel::*pick)(const Value &))
{
    auto *box = new QComboBox(parent);
    box->setAccessibleName(title);
    // activated comes only from a user's choice, not from setCurrentIndex(), so filling the box
    // from the draft does not write back into the draft. With the model as context, the connection
    // ends when the model goes, and the captured reference is not used after that.
    QObject::connect(box, &QComboBox::activated, &model, [&model, choices, pick](int row) {
        // The choices are asked for again at the pick and indexed by row, so they must keep the
        // order in which petFormFillChoices() listed them; the range check drops a row the current
        // list does not have.
        const QList<Value> offered = (model.*choices)();
        if (row >= 0 && row < offered.size())
            (model.*pick)(offered.at(row));
    });
    return box;
}

/** Refills a picker only when its entries changed, so an open popup is not disturbed. */
template <typename Value>
void petFormFillChoices(QComboBox &box, const QList<Value> &choices, const Value &current)
{
    QStringList labels;
    for (const Value &choice : choices)
        labels.append(choice.germanLabel());
    QStringList shown;
    for (int row = 0; row < box.count(); ++row)
        shown.append(box.itemText(row));
    if (shown != labels) {
        const QSignalBlocker quiet(&box);
        box.clear();
        box.addItems(labels);
    }
    const QSignalBlocker quiet(&box);
    // indexOf() gives -1 for a value not among the choices, which leaves the box without a
    // selection instead of showing a wrong one.
    box.setCurrentIndex(int(choices.indexOf(current)));
}

} // namespace

PetFormContent::PetFormContent(PetFormModel &model, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    m_loadError = new FormLoadErrorSection(this);
    m_loadError->setMessage(model.loadErrorMessage());
    layout->addWidget(m_loadError);

    // Which form the owner takes is fixed by what the model read when it was made.
    auto *owner = new FormSection(u"Besitzer"_s, this);
    // Collects the titles of both the owner and the pet section, so that alignTitles() can line
    // them up together; that call has to follow the last row added.
    QList<QLabel *> rowLabels;
    // A fixed owner wins over a list of choices. Just one of the four branches runs, and only the
    // second creates m_ownerPicker, so later code has to test that pointer.
    if (const std::optional<QString> fixed = model.fixedOwnerLabel()) {
        m_fixedOwner = new QLabel(*fixed, owner);
        m_fixedOwner->setTextFormat(Qt::PlainText);
        m_fixedOwner->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLabels.append(owner->addRow(u"Besitzer"_s, m_fixedOwner));
    } else if (!model.ownerChoices().isEmpty()) {
        m_ownerPicker = new OwnerPicker(model.ownerChoices(), owner);
        connect(m_ownerPicker, &OwnerPicker::ownerPicked, &model, &PetFormModel::setOwnerID);
        rowLabels.append(owner->addRow(u"Besitzer"_s, m_ownerPicker));
    } else if (model.loadErrorMessage()) {
        // The owner could not be read; claiming there are no clients would be wrong.
        rowLabels.append(owner->addRow(u"Besitzer"_s, petFormDimmedText(u"—"_s, owner, false)));
    } else {
        m_noOwners = petFormDimmedText(
            u"Noch keine Kunden vorhanden. Bitte zuerst einen Kunden anlegen."_s, owner, false);
        owner->addRow(m_noOwners);
    }
    if (const std::optional<QString> footer = model.ownerFooter()) {
        m_ownerFooter = petFormDimmedText(*footer, owner, true);
        owner->addRow(m_ownerFooter);
    }
    layout->addWidget(owner);

    auto *pet = new FormSection(u"Tier"_s, this);
    const auto addText = [&](const QString &title, const QString &prompt,
                             void (PetFormModel::*edit)(const QString &)) {
        auto *row = new LabeledTextField(title, prompt, pet);
        connect(row, &LabeledTextField::textEdited, &model, edit);
        pet->addRow(row);
        rowLabels.append(row->titleLabel());
        return row;
    };
    m_name = addText(u"Name"_s, u"leer = „Ohne Namen“"_s, &PetFormModel::setName);
    m_species = petFormChoiceBox(u"Art"_s, pet, model, &PetFormModel::speciesChoices,
                                 &PetFormModel::setSpecies);
    rowLabels.append(pet->addRow(u"Art"_s, m_species));
    m_breed = addText(u"Rasse"_s, u"optional"_s, &PetFormModel::setBreed);
    m_sex = petFormChoiceBox(u"Geschlecht"_s, pet, model, &PetFormModel::sexChoices,
                             &PetFormModel::setSex);
    rowLabels.append(pet->addRow(u"Geschlecht"_s, m_sex));
    FormSection::alignTitles(rowLabels);
    layout->addWidget(pet);

    auto *notes = new FormSection(u"Besonderheiten"_s, this);
    m_note = new NoteEditor(u"Besonderheiten"_s, u"Besonderheiten des Tieres (optional)"_s, 8,
                            defaults, notes);
    connect(m_note, &NoteEditor::noteTextChanged, &model, &PetFormModel::setNote);
    notes->addRow(m_note);
    layout->addWidget(notes);
    // Takes up the spare height, so the sections stay together at the top.
    layout->addStretch(1);

    connect(&model, &PetFormModel::draftChanged, this, &PetFormContent::showDraft);
    // The signal covers later changes only. This first fill writes to the name, species, breed,
    // sex and note fields, so it must come after they are created.
    showDraft();
}

// The owner comes first when it can be picked; with a fixed owner or none on offer, it is the name
// field.
QWidget *PetFormContent::firstField() const
{
    if (m_ownerPicker)
        return m_ownerPicker;
    return m_name->field();
}

void PetFormContent::showDraft()
{
    const PetDraft &draft = m_model.draft();
    // The comparison spares the picker a reset when another field changed or the new owner came
    // from the picker itself.
    if (m_ownerPicker && m_ownerPicker->owner() != draft.ownerID)
        m_ownerPicker->setOwner(draft.ownerID);
    m_name->setText(draft.name);
    petFormFillChoices(*m_species, m_model.speciesChoices(), draft.species);
    m_breed->setText(draft.breed);
    petFormFillChoices(*m_sex, m_model.sexChoices(), draft.sex);
    m_note->setNoteText(draft.note);
}

#include "moc_PetFormContent.cpp"
