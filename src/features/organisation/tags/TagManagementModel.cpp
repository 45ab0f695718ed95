/*
 * Keeps a loaded copy of the tag definitions and their usage counts and derives from it the rows,
 * texts and questions a page shows. Writes go to the repository and do not touch the copy; it is
 * read again when the repository announces a new revision, or on activation if one was missed.
 * Exceptions from reads and writes end as message text, and finished deletions and resets as a
 * notice. Deletion and reset pass a freshly built gate to the repository, and adjust the pinned
 * groups only after the repository call has succeeded.
 */
#include "features/organisation/tags/TagManagementModel.h"

#include "domain/tags/OrganisationSyncState.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/OrganisationResetTexts.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

// Walks a fixed list rather than the set, because a QSet has no stable order. A set of Visit and
// Client thus gives "Kunde, Besuch"; scopes outside the list are left out, and a dash stands in
// when no word remains.
QString managementScopeWords(const TagDefinitionRecord &definition)
{
    const QSet<TagScope> scopes = definition.scopes();
    QStringList words;
    const std::pair<TagScopeValue, QString> known[] = {
        {TagScopeValue::Client, u"Kunde"_s},
        {TagScopeValue::Pet, u"Tier"_s},
        {TagScopeValue::Visit, u"Besuch"_s},
    };
    for (const auto &[scope, word] : known) {
        if (scopes.contains(scope))
            words.append(word);
    }
    return words.isEmpty() ? u"—"_s : words.join(u", "_s);
}

} // namespace

TagManagementModel::TagManagementModel(CRMRepository &repository, ListStateStore *listState,
                                       const OrganisationSyncState &sync, QObject *parent)
    : QObject(parent), m_repository(repository), m_listState(listState), m_sync(sync)
{
    // While inactive the signal is ignored; setActive() later notices the gap by comparing
    // revisions.
    connect(&m_repository, &CRMRepository::revisionChanged, this, [this] {
        if (m_active)
            reload();
    });
    if (m_listState)
        connect(m_listState, &ListStateStore::pinnedGroupsChanged, this, &TagManagementModel::changed);
    reload();
}

TagManagementModel::~TagManagementModel() = default;

void TagManagementModel::setActive(bool active)
{
    m_active = active;
    if (m_active && m_loadedRevision != m_repository.revision())
        reload();
}

void TagManagementModel::reload()
{
    // Noted before reading, so a failed read also counts as done for this revision: reactivating
    // the page does not repeat it, but the next revision or a direct call does.
    m_loadedRevision = m_repository.revision();
    try {
        m_definitions = m_repository.tagDefinitions(true, false);
        // Counted aside and moved in at the end, so an exception midway leaves the old counts
        // whole. An owner with three tags adds one to each of the three definitions.
        QHash<QUuid, int> usage;
        for (const auto &[owner, tags] : m_repository.tagIndex().allOwners()) {
            for (const AppliedTag &tag : tags)
                ++usage[tag.definition.id];
        }
        m_usage = std::move(usage);
        // A successful read also clears a message left by an earlier failed write.
        m_message.reset();
    } catch (...) {
        m_message = UserFacingMessage::text(std::current_exception());
    }
    Q_EMIT changed();
}

void TagManagementModel::setShowsArchived(bool shows)
{
    // std::exchange returns the former value, so setting the same value again emits nothing.
    if (std::exchange(m_showsArchived, shows) != shows)
        Q_EMIT changed();
}

QList<TagManagementModel::Row> TagManagementModel::rows(const TagKind &kind) const
{
    QList<Row> rows;
    for (const TagDefinitionRecord &definition : m_definitions) {
        if (definition.kind != kind || (definition.isArchived && !m_showsArchived))
            continue;
        // rows.isEmpty() is evaluated before the append and is therefore true for the first shown
        // row alone. First and last refer to shown rows: with A, archived B and C, and the archive
        // hidden, A is first and C is last.
        rows.append({definition, definition.symbolName(), detail(definition), rows.isEmpty(),
                     false, definition.isImportantFlag()});
    }
    if (!rows.isEmpty())
        rows.last().isLast = true;
    return rows;
}

QList<TagDefinitionRecord> TagManagementModel::unknownKinds() const
{
    QList<TagDefinitionRecord> unknown;
    for (const TagDefinitionRecord &definition : m_definitions) {
        if (!definition.kind.isRecognized())
            unknown.append(definition);
    }
    return unknown;
}

QString TagManagementModel::detail(const TagDefinitionRecord &definition) const
{
    // A definition without assignments has no entry in the hash and reads as 0, giving "0 Karten";
    // only exactly 1 takes the singular.
    const int count = usage(definition.id);
    return u"Für: "_s + managementScopeWords(definition) + u" · "_s
        + (count == 1 ? u"1 Karte"_s : QString::number(count) + u" Karten"_s);
}

QString TagManagementModel::sectionTitle(const TagKind &kind)
{
    return kind == TagKindValue::Group ? u"Gruppen"_s : u"Flags"_s;
}

QString TagManagementModel::sectionSymbol(const TagKind &kind)
{
    return kind == TagKindValue::Group ? u"folder"_s : u"flag"_s;
}

QString TagManagementModel::emptyText(const TagKind &kind)
{
    return kind == TagKindValue::Group
        ? u"Noch keine Gruppen – neu anlegen mit Rechtsklick → Gruppe › Neue Gruppe …"_s
        : u"Noch keine Flags – neu anlegen mit Rechtsklick → Flags › Neues Flag …"_s;
}

// The QPointer turns null when the store is destroyed, so pinning is then withdrawn instead of
// reaching a dead object.
bool TagManagementModel::offersPins() const
{
    return !m_listState.isNull();
}

bool TagManagementModel::isPinned(const QUuid &groupID) const
{
    return m_listState && m_listState->pinnedGroups().contains(groupID);
}

void TagManagementModel::togglePin(const QUuid &groupID)
{
    if (m_listState)
        m_listState->togglePin(groupID);
}

// Runs one repository call and turns whatever it throws into the message. It does not reload on
// success; fresh rows depend on the repository's revision signal.
template <typename Write>
void TagManagementModel::write(Write &&write)
{
    try {
        write();
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
    }
}

void TagManagementModel::move(const QUuid &definitionID, TagMoveDirection direction)
{
    // With archived rows hidden, a move passes over them rather than swapping with one.
    write([&] { m_repository.moveTagDefinition(definitionID, direction, m_showsArchived); });
}

void TagManagementModel::setArchived(const QUuid &definitionID, bool archived)
{
    write([&] { m_repository.setTagDefinitionArchived(definitionID, archived); });
}

OrganisationDeletionGate TagManagementModel::gate() const
{
    return m_sync.gate(m_repository.persistence().environment());
}

TagManagementModel::DeleteState TagManagementModel::deleteState() const
{
    // A refusal disables the buttons and becomes their tooltip, so the user reads the reason where
    // the action is blocked.
    if (const auto refusal = gate().refusal())
        return {false, *refusal};
    return {true, u"Mit allen Zuweisungen löschen"_s};
}

// Searches the copy from the last load, archived entries included, even when they are hidden from
// the rows.
std::optional<TagDefinitionRecord> TagManagementModel::loaded(const QUuid &definitionID) const
{
    for (const TagDefinitionRecord &definition : m_definitions) {
        if (definition.id == definitionID)
            return definition;
    }
    return std::nullopt;
}

QString TagManagementModel::deletionTitle(const QUuid &definitionID) const
{
    const auto definition = loaded(definitionID);
    return definition ? deletionQuestion(*definition, usage(definitionID)) : QString();
}

// Without assignments the question names the definition, as in "Flag „X“ löschen?". From one
// assignment on it gives the number instead: 1 reads "einem Eintrag", 3 reads "3 Einträgen".
QString TagManagementModel::deletionQuestion(const TagDefinitionRecord &definition, int assignedTo)
{
    const bool group = definition.kind == TagKindValue::Group;
    if (assignedTo <= 0)
        return (group ? u"Gruppe „"_s : u"Flag „"_s) + definition.displayName() + u"“ löschen?"_s;
    const QString entries = assignedTo == 1 ? u"einem Eintrag"_s
                                            : QString::number(assignedTo) + u" Einträgen"_s;
    return (group ? u"Diese Gruppe ist noch "_s : u"Dieses Flag ist noch "_s) + entries
        + (group ? u" zugewiesen. Gruppe und alle Zuweisungen wirklich löschen?"_s
                 : u" zugewiesen. Flag und alle Zuweisungen wirklich löschen?"_s);
}

QString TagManagementModel::deletionMessage()
{
    return u"Das Löschen kann nicht rückgängig gemacht werden und gilt nach dem Abgleich auf "
           u"allen Geräten."_s;
}

void TagManagementModel::deleteDefinition(const QUuid &definitionID)
{
    // The name is taken before the reload that the deletion sets off.
    std::optional<TagDefinitionRecord> definition = loaded(definitionID);
    try {
        // An id missing from the loaded copy is looked up in the repository, still inside the try,
        // so a failing lookup stops the deletion and shows a message.
        if (!definition)
            definition = m_repository.tagDefinition(definitionID);
        // The gate is built at this moment, not taken from the state the button was drawn with.
        m_repository.deleteTagDefinition(definitionID, gate());
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        return;
    }
    if (m_listState) {
        // Works on a copy of the list and writes it back only if the id was in it, so deleting a
        // flag or an unpinned group leaves the store alone.
        QList<QUuid> pinned = m_listState->pinnedGroups();
        if (pinned.removeAll(definitionID) > 0)
            m_listState->setPinnedGroups(pinned);
    }
    setNotice(u"„"_s + (definition ? definition->displayName() : u"Ohne Namen"_s) + u"“ gelöscht."_s);
}

std::optional<QString> TagManagementModel::resetBlocker() const
{
    return OrganisationResetTexts::blocker(gate(), m_sync);
}

// An empty result means the read failed and the message has been set.
std::optional<OrganisationResetPreview> TagManagementModel::resetPreview()
{
    try {
        return m_repository.organisationResetPreview();
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        return std::nullopt;
    }
}

void TagManagementModel::reset()
{
    OrganisationResetPreview removed;
    try {
        removed = m_repository.resetOrganisation(gate());
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        return;
    }
    // Reached only after a successful reset; a refused or failed one returns above and keeps the
    // pins.
    if (m_listState)
        m_listState->setPinnedGroups({});
    setNotice(OrganisationResetTexts::notice(removed));
}

void TagManagementModel::setMessage(std::optional<QString> message)
{
    // The comparison reads m_message after the exchange, so it sets the old value against the new
    // one. Repeating the same text emits no signal.
    if (std::exchange(m_message, std::move(message)) != m_message)
        Q_EMIT changed();
}

void TagManagementModel::setNotice(std::optional<QString> notice)
{
    if (std::exchange(m_notice, std::move(notice)) != m_notice)
        Q_EMIT changed();
}

#include "moc_TagManagementModel.cpp"
