#pragma once

#include "domain/clients/ClientDraft.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;

/**
 * One opening of the client form: the draft the user edits beside the values as loaded, which
 * are the baseline of the repository's edit-conflict check. It checks nothing itself; the
 * repository validates on save and its German message is kept for the alert. A client that
 * cannot be loaded for editing is a load error, and the form then cannot be saved.
 */
class ClientFormModel : public EditFormModel
{
    Q_OBJECT

public:
    /** A new client, or the client with the given id. */
    class Mode
    {
    public:
        static Mode create();
        static Mode edit(const QUuid &clientID);

        bool isCreate() const { return !m_clientID; }
        /** Absent for create. */
        std::optional<QUuid> clientID() const { return m_clientID; }

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        explicit Mode(std::optional<QUuid> clientID) : m_clientID(clientID) {}
        std::optional<QUuid> m_clientID;
    };

    /** Loads the client at once for edit; a load problem ends up in loadErrorMessage(). */
    ClientFormModel(CRMRepository &repository, Mode mode, QObject *parent = nullptr);
    ~ClientFormModel() override;

    /** New for every model, so a screen can tell two openings apart. */
    const QUuid &id() const { return m_id; }
    const Mode &mode() const { return m_mode; }
    const ClientDraft &draft() const { return m_draft; }
    /** The values as loaded; never changes. */
    const ClientDraft &original() const { return m_original; }
    /** Why the client could not be loaded; the drafts are empty then. */
    const std::optional<QString> &loadErrorMessage() const { return m_loadErrorMessage; }
    /** Set by a successful save: the new client's id, or the edited one's. */
    const std::optional<QUuid> &savedClientID() const { return m_savedClientID; }
    /** "Neuer Kunde" or "Kunde bearbeiten". */
    QString title() const;

    /** Exact comparison: a trailing blank counts, a row added and removed again does not. */
    bool hasChanges() const override;
    /** Whenever loading did not fail; the repository checks the fields on save. */
    bool canSave() const override;
    /** Creates or updates the client; false with the German message kept. */
    bool save() override;

    void setDisplayName(const QString &displayName);
    void setCity(const QString &city);
    void setNote(const QString &note);

    /** Appends an empty phone row and returns its id. */
    QUuid addContactRow();
    /** Removes the added row with that id; stored contacts are never removed here. */
    void removeContactRow(const QUuid &rowID);
    void setContactKind(const QUuid &rowID, const ContactKind &kind);
    void setContactValue(const QUuid &rowID, const QString &value);
    void setContactLabel(const QUuid &rowID, const QString &label);

    /** Phone, e-mail, other, then the row's own kind when this version does not know it. */
    static QList<ContactKind> kindChoices(const ContactKind &current);
    /** "Telefonnummer", "E-Mail-Adresse", else "Wert". */
    static QString valuePrompt(const ContactKind &kind);

Q_SIGNALS:
    /** Any field of the draft changed. */
    void draftChanged();
    /** A row was added or removed; edits inside a row only raise draftChanged(). */
    void contactRowsChanged();
    /** Raised once by each successful save, before save() returns. */
    void saved(const QUuid &clientID);

private:
    void changeDraft(const std::function<void(ClientDraft &)> &edit);
    void changeContact(const QUuid &rowID, const std::function<void(ContactDraft &)> &edit);

    CRMRepository &m_repository;
    QUuid m_id;
    Mode m_mode;
    ClientDraft m_draft;
    ClientDraft m_original;
    std::optional<QString> m_loadErrorMessage;
    std::optional<QUuid> m_savedClientID;
};
