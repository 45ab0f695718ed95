#pragma once

#include "SyntheticStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/visits/VisitDraft.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QUuid>

#include <memory>

class PersistenceController;

/** One edit as a form hands it to the repository. */
template <typename Draft>
struct Edit
{
    QUuid id;
    Draft draft;
    Draft baseline;
};
using VisitEdit = Edit<VisitDraft>;

/** The shared synthetic store opened with its repository, as the application holds them. */
class OpenedStore
{
public:
    OpenedStore();
    ~OpenedStore();

    PersistenceController &persistence() { return *m_persistence; }
    CRMRepository &repository() { return *m_repository; }

    /**
     * The next visit loaded as its form loads it, with a new note: a different visit and note
     * on every call of the program's run, so that every save writes.
     */
    VisitEdit nextVisitEdit();
    /** Saves the next visit edit: one commit, which raises the revision. */
    void commitVisitEdit();
    /** Saves a new service text of another visit each call: a value the snapshot carries. */
    void commitVisitServiceEdit();
    /** Saves a new note of another client each call, as the client form does. */
    void commitClientEdit();
    /** Renames another client each call, which moves it in the client list. */
    void commitClientRename();
    /** Gives a group tag to another client each call, or takes it away when it has it. */
    void commitTagAssignment();
    /** Records a weight of another pet each call. */
    void commitPetFact();

private:
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
};
