#pragma once

#include "domain/tags/OrganisationDeletionGate.h"
#include "domain/tags/OrganisationResetPreview.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagMoveDirection.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;
class ListStateStore;
class OrganisationSyncState;

/**
 * The page "Organisation": groups and flags with the cards that carry them, pinning, order,
 * archive, deletion behind the gate, and the organisation reset. It writes only through the
 * repository and loads again once per revision while active. Every action takes a definition
 * id, so an action that outlives a reload finds what is current or fails with a message.
 */
class TagManagementModel : public QObject
{
    Q_OBJECT

public:
    /** One line of a kind's section. */
    struct Row
    {
        TagDefinitionRecord definition;
        QString symbolName;
        /** "Für: Kunde, Besuch · 1 Karte" */
        QString detail;
        bool isFirst = false;
        bool isLast = false;
        bool isImportant = false;
    };

    /** How the delete buttons and the reset button stand under the gate. */
    struct DeleteState
    {
        bool enabled = true;
        QString toolTip;
    };

    /** Without a list state the page offers no pinning. */
    TagManagementModel(CRMRepository &repository, ListStateStore *listState,
                       const OrganisationSyncState &sync, QObject *parent = nullptr);
    ~TagManagementModel() override;

    CRMRepository &repository() const { return m_repository; }

    /** An inactive page skips revisions and catches up when it becomes active again. */
    void setActive(bool active);
    /** Definitions and usage counts; a failed read keeps what was shown and sets the message. */
    void reload();

    const QList<TagDefinitionRecord> &definitions() const { return m_definitions; }
    int usage(const QUuid &definitionID) const { return m_usage.value(definitionID); }

    bool showsArchived() const { return m_showsArchived; }
    void setShowsArchived(bool shows);

    /** The shown definitions of a managed kind, in list order. */
    QList<Row> rows(const TagKind &kind) const;
    /** Definitions written by a newer version; listed read-only. */
    QList<TagDefinitionRecord> unknownKinds() const;
    QString detail(const TagDefinitionRecord &definition) const;

    static QString sectionTitle(const TagKind &kind);
    static QString sectionSymbol(const TagKind &kind);
    static QString emptyText(const TagKind &kind);

    bool offersPins() const;
    bool isPinned(const QUuid &groupID) const;
    void togglePin(const QUuid &groupID);

    void move(const QUuid &definitionID, TagMoveDirection direction);
    void setArchived(const QUuid &definitionID, bool archived);

    /** Built afresh for every use from the store and the sync engine's last session. */
    OrganisationDeletionGate gate() const;
    DeleteState deleteState() const;
    /** The confirmation's title for the definition as currently loaded. */
    QString deletionTitle(const QUuid &definitionID) const;
    static QString deletionQuestion(const TagDefinitionRecord &definition, int assignedTo);
    static QString deletionMessage();
    /** Deletes behind the gate; a deleted group leaves the pinned groups. */
    void deleteDefinition(const QUuid &definitionID);

    /** The reason under the reset button while the gate blocks. */
    std::optional<QString> resetGateReason() const { return gate().refusal(); }
    /** Why the sheet may not reset now; worked out each time the sheet asks. */
    std::optional<QString> resetBlocker() const;
    /** What a reset would remove; none, with the message set, when it cannot be read. */
    std::optional<OrganisationResetPreview> resetPreview();
    /** Resets, empties the pinned groups and reports what was removed. */
    void reset();

    const std::optional<QString> &message() const { return m_message; }
    const std::optional<QString> &notice() const { return m_notice; }

Q_SIGNALS:
    /** Anything shown changed. */
    void changed();

private:
    void setMessage(std::optional<QString> message);
    void setNotice(std::optional<QString> notice);
    std::optional<TagDefinitionRecord> loaded(const QUuid &definitionID) const;
    template <typename Write>
    void write(Write &&write);

    CRMRepository &m_repository;
    QPointer<ListStateStore> m_listState;
    const OrganisationSyncState &m_sync;
    QList<TagDefinitionRecord> m_definitions;
    QHash<QUuid, int> m_usage;
    std::optional<QString> m_message;
    std::optional<QString> m_notice;
    bool m_showsArchived = false;
    bool m_active = true;
    std::optional<qint64> m_loadedRevision;
};
