#pragma once

#include "domain/CardTags.h"
#include "domain/MutationOrigin.h"
#include "domain/SectionOwner.h"
#include "domain/SyncEntityType.h"
#include "domain/TagDefinitionRecord.h"
#include "domain/TagIndex.h"
#include "domain/TagKind.h"
#include "persistence/CommitContext.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class CommitHook;
class PersistenceController;
class StoreContext;

/**
 * The one object through which the application reads and writes the open store, one per
 * open store, main thread only. Every write runs as a body of performCommit(), which saves it
 * whole together with the outbox rows it queued or leaves the context as it was, saves
 * nothing when nothing changed, and raises `revision` by one per save.
 *
 * The commit path lives in CRMRepository.cpp. The members of each area below are implemented
 * in that area's own file, CRMRepository<Area>.cpp (CRMRepositoryClients.cpp,
 * CRMRepositoryPets.cpp, ...), all on this one class.
 */
class CRMRepository : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    using Clock = std::function<QDateTime()>;

    /** Without a clock, commits take the current time. */
    explicit CRMRepository(PersistenceController &persistence,
                           std::shared_ptr<CommitHook> commitHook = nullptr, Clock clock = {},
                           QObject *parent = nullptr);
    ~CRMRepository() override;

    PersistenceController &persistence() const { return m_persistence; }
    void setCommitHook(std::shared_ptr<CommitHook> commitHook);

    /** 0 at creation, raised by 1 after every save of a commit; kept in memory only. */
    qint64 revision() const { return m_revision; }

    /**
     * Runs `body(const CommitContext &)` as one commit and returns its value. The body reads
     * and writes through the commit's context and queues outbox rows; it must not save, wait
     * or start another commit (a nested commit is refused with unexpectedPendingChanges and
     * fails the commit it runs in as well).
     *
     * Throws CRMError::storeClosed and, after discarding changes found in the context,
     * unexpectedPendingChanges without touching the body. Any failure after that rolls the
     * context back and is thrown as CRMError::wrap() of it; failures the user cannot act on are
     * logged. revisionChanged() is emitted only after the commit has ended.
     */
    template <typename Body>
    auto performCommit(MutationOrigin origin, Body &&body)
        -> std::invoke_result_t<Body &, const CommitContext &>
    {
        using Result = std::invoke_result_t<Body &, const CommitContext &>;
        static_assert(!std::is_reference_v<Result>, "a commit returns values, not references");
        if constexpr (std::is_void_v<Result>) {
            runCommit(origin, [&](const CommitContext &commit) { body(commit); });
        } else {
            std::optional<Result> result;
            runCommit(origin, [&](const CommitContext &commit) { result.emplace(body(commit)); });
            return std::move(*result);
        }
    }

    // Clients (CRMRepositoryClients.cpp)


    // Pets (CRMRepositoryPets.cpp)


    // Visits (CRMRepositoryVisits.cpp)


    // Custom sections (CRMRepositorySections.cpp)


    // Pet facts (CRMRepositoryFacts.cpp)


    // Dataset snapshot (CRMRepositoryDataset.cpp)


    // Detail and list queries (CRMRepositoryQueries.cpp)


    // Change history and pending mutations (CRMRepositoryHistory.cpp)


    // Trash (CRMRepositoryTrash.cpp)

    /**
     * The guard of every write that changes a client, pet or visit or attaches something to
     * one: throws CRMError::recordDeleted of the kind when the trash hides the card. Other
     * kinds always pass.
     */
    static void requireNotDeleted(SyncEntityType type, const QUuid &id, StoreContext &context);

    // Tags (CRMRepositoryTags.cpp)

    /** In definition order; deleted definitions are archived ones without scopes. */
    QList<TagDefinitionRecord> tagDefinitions(bool includeArchived, bool includeDeleted) const;
    /** In any state. */
    std::optional<TagDefinitionRecord> tagDefinition(const QUuid &id) const;
    /**
     * The first definition of exactly that kind whose name equals `name` once case and
     * whitespace are ignored; archived ones count, deleted ones never.
     */
    std::optional<TagDefinitionRecord> existingDefinition(const QString &name,
                                                          const TagKind &kind) const;
    /** The one order of definitions everywhere: true when a comes before b. */
    static bool definitionOrder(const TagDefinitionRecord &a, const TagDefinitionRecord &b);
    /**
     * The active tags of every card the trash does not hide, with every definition that is
     * not deleted. Built fresh on every call.
     */
    TagIndex tagIndex() const;
    /** The card's tags with the flags of its pet and client. */
    CardTags cardTags(const SectionOwner &owner) const;


Q_SIGNALS:
    /** After a commit that saved, once it has ended: a slot may start the next commit. */
    void revisionChanged(qint64 revision);

private:
    void runCommit(MutationOrigin origin, const std::function<void(const CommitContext &)> &body);
    /** Steps from the metadata row to the save; whether it saved. */
    bool commitSteps(StoreContext &context, MutationOrigin origin,
                     const std::function<void(const CommitContext &)> &body);
    [[noreturn]] void failCommit(StoreContext &context, const std::exception_ptr &error);

    // Clients: helpers


    // Pets: helpers


    // Visits: helpers


    // Custom sections: helpers


    // Pet facts: helpers


    // Dataset snapshot: helpers


    // Detail and list queries: helpers


    // Change history and pending mutations: helpers


    // Trash: helpers


    PersistenceController &m_persistence;
    std::shared_ptr<CommitHook> m_commitHook;
    Clock m_clock;
    qint64 m_revision = 0;
    bool m_committing = false;
    bool m_nestedCommitRefused = false;
};
