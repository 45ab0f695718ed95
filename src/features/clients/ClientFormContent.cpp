/*
 * Lays out the client form and keeps its fields and the model's draft in step. What the user
 * enters goes through the field signals to the model's setters; draftChanged brings the draft back
 * into the fields, and contactRowsChanged makes syncRows add or drop row editors. Editors and
 * draft contacts are matched by id, not by position. The model sends draftChanged before
 * contactRowsChanged, so showDraft has to cope with editors that do not yet fit the draft.
 */
#include "features/clients/ClientFormContent.h"

#include "domain/clients/ClientDraft.h"
#include "features/clients/ClientFormModel.h"
#include "features/clients/ContactRowEditor.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

ClientFormContent::ClientFormContent(ClientFormModel &model, UserDefaults &defaults,
                                     QWidget *parent)
    : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    m_loadError = new FormLoadErrorSection(this);
    // Set once is enough: the model loads in its constructor, and the message does not change
    // afterwards.
    m_loadError->setMessage(model.loadErrorMessage());
    layout->addWidget(m_loadError);

    auto *client = new FormSection(u"Kunde"_s, this);
    m_name = new LabeledTextField(u"Name"_s, u"z. B. Familie Muster"_s, client);
    m_city = new LabeledTextField(u"Ort"_s, u"optional"_s, client);
    client->addRow(m_name);
    client->addRow(m_city);
    FormSection::alignTitles({m_name->titleLabel(), m_city->titleLabel()});
    layout->addWidget(client);
    connect(m_name, &LabeledTextField::textEdited, &model, &ClientFormModel::setDisplayName);
    connect(m_city, &LabeledTextField::textEdited, &model, &ClientFormModel::setCity);

    auto *contacts = new FormSection(u"Kontakte"_s, this);
    auto *rowList = new QWidget(contacts);
    m_rowList = new QVBoxLayout(rowList);
    m_rowList->setContentsMargins({});
    m_rowList->setSpacing(8);
    contacts->addRow(rowList);
    m_addContact = new QPushButton(SymbolIcon::icon(u"plus"), u"Kontakt hinzufügen"_s, contacts);
    // Return saves the form wherever the focus is; Space presses this button.
    m_addContact->setAutoDefault(false);
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(m_addContact);
    addLine->addStretch(1);
    contacts->formLayout()->addRow(addLine);
    // The text matches the model, whose removeContactRow leaves stored contacts in the draft.
    contacts->addFooter(u"Kontakte sind optional. Gespeicherte Kontakte können in dieser Version "
                        u"geändert, aber noch nicht gelöscht werden."_s);
    layout->addWidget(contacts);
    // addContactRow emits contactRowsChanged before it returns, so syncRows has already made the
    // new editor when the search starts. Should none be found, the focus stays where it is.
    connect(m_addContact, &QPushButton::clicked, this, [this] {
        const QUuid added = m_model.addContactRow();
        const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                      [&added](const ContactRowEditor *editor) {
                                          return editor->rowID() == added;
                                      });
        if (row != m_rows.cend())
            (*row)->valueField()->setFocus(Qt::TabFocusReason);
    });

    auto *note = new FormSection(u"Notiz"_s, this);
    m_note = new NoteEditor(u"Notiz"_s, u"Notiz zum Kunden (optional)"_s, 8, defaults, note);
    note->addRow(m_note);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_note, &NoteEditor::noteTextChanged, &model, &ClientFormModel::setNote);

    connect(&model, &ClientFormModel::contactRowsChanged, this, &ClientFormContent::syncRows);
    connect(&model, &ClientFormModel::draftChanged, this, &ClientFormContent::showDraft);
    // Editors first, values second: showDraft fills only the rows found in m_rows.
    syncRows();
    showDraft();
}

// Writes the whole draft back, whichever field the change came from.
void ClientFormContent::showDraft()
{
    const ClientDraft &draft = m_model.draft();
    m_name->setText(draft.displayName);
    m_city->setText(draft.city);
    m_note->setNoteText(draft.note);
    for (ContactRowEditor *editor : std::as_const(m_rows)) {
        const auto row = std::find_if(draft.contacts.cbegin(), draft.contacts.cend(),
                                      [editor](const ContactDraft &contact) {
                                          return contact.id == editor->rowID();
                                      });
        // An editor without a contact is passed over. This happens on removal: draftChanged
        // arrives while m_rows still holds the editor of the removed row, which syncRows drops a
        // moment later.
        if (row != draft.contacts.cend())
            editor->showRow(*row);
    }
}

// Works in two passes: sort out editors whose contact is gone, then walk the draft and reuse or
// make one for each contact. With editors A and B and a draft of A, B and C, both are kept and C
// is inserted at index 2. Kept editors are not moved in the layout, which fits a model that only
// appends and removes rows.
void ClientFormContent::syncRows()
{
    const QList<ContactDraft> &contacts = m_model.draft().contacts;
    QList<ContactRowEditor *> kept;
    for (ContactRowEditor *editor : std::as_const(m_rows)) {
        const bool listed = std::any_of(contacts.cbegin(), contacts.cend(),
                                        [editor](const ContactDraft &contact) {
                                            return contact.id == editor->rowID();
                                        });
        if (listed) {
            kept.append(editor);
            continue;
        }
        // The row's own remove button may have asked for this.
        if (editor->isAncestorOf(focusWidget()))
            m_addContact->setFocus(Qt::TabFocusReason);
        // The call can come from this editor's own removeRequested signal, by way of the model, so
        // the editor may still be in use further up the stack. A plain delete would destroy it
        // there.
        disposeWidget(editor);
    }
    // Refilled in the draft's order, which contactRows() promises and orderFocus() relies on.
    m_rows.clear();
    for (qsizetype index = 0; index < contacts.size(); ++index) {
        const ContactDraft &contact = contacts.at(index);
        const auto found = std::find_if(kept.cbegin(), kept.cend(),
                                        [&contact](const ContactRowEditor *editor) {
                                            return editor->rowID() == contact.id;
                                        });
        ContactRowEditor *editor = found != kept.cend() ? *found : makeRow(contact);
        // Only a new editor goes into the layout; a kept one already has its place.
        if (found == kept.cend())
            m_rowList->insertWidget(static_cast<int>(index), editor);
        m_rows.append(editor);
    }
    // Needed after every change of rows, as a new editor would otherwise come last in the Tab
    // order.
    orderFocus();
}

// Makes the editor and connects it, but leaves placing it to syncRows.
ContactRowEditor *ClientFormContent::makeRow(const ContactDraft &row)
{
    // The id is copied for the handlers below. `row` refers into the draft's list, which later
    // edits can move or shrink, so neither the reference nor an index would stay valid.
    const QUuid rowID = row.id;
    // The flag is true for rows not yet stored, the same ones removeContactRow agrees to drop.
    auto *editor = new ContactRowEditor(row, !row.isPersisted, m_rowList->parentWidget());
    connect(editor, &ContactRowEditor::kindChosen, this,
            [this, rowID](const ContactKind &kind) { m_model.setContactKind(rowID, kind); });
    connect(editor, &ContactRowEditor::valueEdited, this,
            [this, rowID](const QString &value) { m_model.setContactValue(rowID, value); });
    connect(editor, &ContactRowEditor::labelEdited, this,
            [this, rowID](const QString &label) { m_model.setContactLabel(rowID, label); });
    connect(editor, &ContactRowEditor::removeRequested, this,
            [this, rowID] { m_model.removeContactRow(rowID); });
    return editor;
}

void ClientFormContent::orderFocus()
{
    // New rows were made last; Tab still goes down the form as it reads.
    QList<QWidget *> order{m_name->field(), m_city->field()};
    for (const ContactRowEditor *editor : std::as_const(m_rows))
        order.append(editor->focusOrder());
    order.append({m_addContact, m_note});
    // setTabOrder links two widgets at a time, so the loop links each with the one before it.
    // Without contacts the list is name, city, add button and note: four widgets, three calls.
    for (qsizetype index = 1; index < order.size(); ++index)
        setTabOrder(order.at(index - 1), order.at(index));
}

#include "moc_ClientFormContent.cpp"
