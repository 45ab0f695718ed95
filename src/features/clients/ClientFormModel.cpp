/*
 * Holds the draft of a new or existing client and writes it through the repository on save. When
 * editing, the constructor fills both m_draft and m_original; only the draft changes after that,
 * so the two can be compared and passed on together. Every setter ends in changeDraft, which
 * decides whether draftChanged goes out. Adding or removing a contact row also emits
 * contactRowsChanged, after draftChanged. Errors from loading and saving are caught and kept as
 * messages for the user.
 */
#include "features/clients/ClientFormModel.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// A mode without an id means a new client; the constructor and save() branch on that id alone.
ClientFormModel::Mode ClientFormModel::Mode::create()
{
    return Mode(std::nullopt);
}

ClientFormModel::Mode ClientFormModel::Mode::edit(const QUuid &clientID)
{
    return Mode(clientID);
}

ClientFormModel::ClientFormModel(CRMRepository &repository, Mode mode, QObject *parent)
    : EditFormModel(parent), m_repository(repository), m_id(QUuid::createUuid()), m_mode(mode)
{
    const std::optional<QUuid> clientID = mode.clientID();
    // For a new client both drafts keep their initial values, so the form starts without changes.
    if (!clientID)
        return;
    try {
        // A client in the trash is gone for the user, like one that never existed.
        const std::optional<ClientDetail> detail = repository.clientDetail(*clientID);
        // Thrown inside the try on purpose: a missing client ends in the same message path as a
        // failed read, and the constructor still completes.
        if (!detail)
            throw CRMError::notFound(SyncEntityType::Client);
        // Both come from the same record, so hasChanges() is false until the first edit.
        m_draft = m_original = ClientDraft::fromRecord(detail->client);
    } catch (...) {
        m_loadErrorMessage = UserFacingMessage::text(std::current_exception());
    }
}

ClientFormModel::~ClientFormModel() = default;

QString ClientFormModel::title() const
{
    return m_mode.isCreate() ? u"Neuer Kunde"_s : u"Kunde bearbeiten"_s;
}

// Compares values, not whether something was typed: changing "Ulm" to "Ulmer" and back counts as
// no change.
bool ClientFormModel::hasChanges() const
{
    return m_draft != m_original;
}

// Only a failed load blocks saving. The draft's content is not checked here; what the repository
// objects to turns up as an error of save().
bool ClientFormModel::canSave() const
{
    return !m_loadErrorMessage;
}

bool ClientFormModel::save()
{
    clearSaveError();
    // Checked again even though canSave() says the same: after a failed load the draft is empty,
    // and saving it would write those empty values over the client.
    if (m_loadErrorMessage) {
        failSave(*m_loadErrorMessage);
        return false;
    }
    try {
        QUuid savedID;
        if (const std::optional<QUuid> clientID = m_mode.clientID()) {
            // The loaded state goes along with the draft, so the repository can tell what was
            // edited in this form.
            m_repository.updateClient(*clientID, m_draft, m_original);
            savedID = *clientID;
        } else {
            savedID = m_repository.createClient(m_draft);
        }
        // Set before the signal, so that a receiver of saved() already finds the id in the model.
        m_savedClientID = savedID;
        Q_EMIT saved(savedID);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

void ClientFormModel::setDisplayName(const QString &displayName)
{
    changeDraft([&](ClientDraft &draft) { draft.displayName = displayName; });
}

void ClientFormModel::setCity(const QString &city)
{
    changeDraft([&](ClientDraft &draft) { draft.city = city; });
}

void ClientFormModel::setNote(const QString &note)
{
    changeDraft([&](ClientDraft &draft) { draft.note = note; });
}

QUuid ClientFormModel::addContactRow()
{
    // Made outside the edit, so its id is at hand for the return value; the form uses it to find
    // and focus the new row.
    const ContactDraft row = ContactDraft::newRow();
    changeDraft([&](ClientDraft &draft) { draft.contacts.append(row); });
    Q_EMIT contactRowsChanged();
    return row.id;
}

// Removes only a row not yet stored. For a stored contact or an unknown id the size stays the
// same, say 3 before and after, and contactRowsChanged is not sent.
void ClientFormModel::removeContactRow(const QUuid &rowID)
{
    const qsizetype before = m_draft.contacts.size();
    changeDraft([&](ClientDraft &draft) {
        draft.contacts.removeIf([&rowID](const ContactDraft &row) {
            return row.id == rowID && !row.isPersisted;
        });
    });
    if (m_draft.contacts.size() != before)
        Q_EMIT contactRowsChanged();
}

void ClientFormModel::setContactKind(const QUuid &rowID, const ContactKind &kind)
{
    changeContact(rowID, [&](ContactDraft &row) { row.kind = kind; });
}

void ClientFormModel::setContactValue(const QUuid &rowID, const QString &value)
{
    changeContact(rowID, [&](ContactDraft &row) { row.value = value; });
}

void ClientFormModel::setContactLabel(const QUuid &rowID, const QString &label)
{
    changeContact(rowID, [&](ContactDraft &row) { row.label = label; });
}

QList<ContactKind> ClientFormModel::kindChoices(const ContactKind &current)
{
    QList<ContactKind> choices = ContactKind::selectableCases();
    // A kind of a newer version stays selectable, so saving keeps it.
    if (!current.isRecognized())
        choices.append(current);
    return choices;
}

// Kinds other than phone and e-mail, unrecognized ones included, share the general prompt.
QString ClientFormModel::valuePrompt(const ContactKind &kind)
{
    if (kind == ContactKindValue::Phone)
        return u"Telefonnummer"_s;
    if (kind == ContactKindValue::Email)
        return u"E-Mail-Adresse"_s;
    return u"Wert"_s;
}

// The one way by which the setters change the draft. The signal depends on what applyDraftEdit
// returns, so an edit it answers with false does not make the form write its fields again.
void ClientFormModel::changeDraft(const std::function<void(ClientDraft &)> &edit)
{
    if (applyDraftEdit(m_draft, edit))
        Q_EMIT draftChanged();
}

void ClientFormModel::changeContact(const QUuid &rowID,
                                    const std::function<void(ContactDraft &)> &edit)
{
    // Searches the draft passed to the edit, not m_draft, so it holds even if the edit runs on a
    // copy. With an unknown id, such as that of a row just removed, nothing is edited.
    changeDraft([&](ClientDraft &draft) {
        const auto row = std::find_if(draft.contacts.begin(), draft.contacts.end(),
                                      [&rowID](const ContactDraft &contact) {
                                          return contact.id == rowID;
                                      });
        if (row != draft.contacts.end())
            edit(*row);
    });
}

#include "moc_ClientFormModel.cpp"
