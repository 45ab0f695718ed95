#pragma once

#include "RepositoryStore.h"

#include "domain/sync/MutationOperation.h"
#include "persistence/errors/CRMError.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

/** One outbox row of a tag write reduced to what tells the writes apart. */
struct TagWritesQueued
{
    SyncEntityType entity;
    MutationOperation operation;
    QUuid id;
    QStringList fields;

    friend bool operator==(const TagWritesQueued &, const TagWritesQueued &) = default;
};

void PrintTo(const TagWritesQueued &queued, std::ostream *out);

TagWritesQueued definitionCreate(const QUuid &id);
TagWritesQueued definitionUpdate(const QUuid &id, const QStringList &fields);
TagWritesQueued assignmentCreate(const QUuid &definitionID, const SectionOwner &owner);
/** The assignment of the definition on the card switched on or off. */
TagWritesQueued switched(const QUuid &definitionID, const SectionOwner &owner);

/** A refusal of a tag write and its German text. */
struct Refusal
{
    const char *label;
    QString entity;
    std::function<void(CRMRepository &)> run;
    CRMError error;
    QString text;
};

/** A CRMError::tagInvalid refusal with its one message. */
Refusal tagRefusal(const char *label, const QString &entity,
                   std::function<void(CRMRepository &)> run, const QString &message);
/** Runs every row on the store; each must refuse and leave the store as it was. */
void expectRefusals(RepositoryStore &store, const QList<Refusal> &rows);

/** A saved client with a pet and a visit; definitions and assignments are added per test. */
class TagWrites : public testing::Test
{
protected:
    TagWrites();

    StoreContext &context() { return store.context(); }
    CRMRepository &repository() { return store.repository; }

    /** A saved definition; archived without scopes it counts as deleted. */
    TagDefinitionMO *define(const QString &kind, const QString &name,
                            const QString &scopes = QStringLiteral("client,pet,visit"),
                            bool archived = false);
    /** The colour's standard definition as another device may have left it, saved. */
    TagDefinitionMO *standardColor(TagColorValue color, const QString &scopes, bool archived);
    /** A saved active assignment with its derived id. */
    TagAssignmentMO *assign(TagDefinitionMO *definition, const SectionOwner &owner);
    std::optional<TagAssignmentRecord> assignment(const QUuid &definitionID,
                                                  const SectionOwner &owner);
    /** The outbox rows from the `from`th on. */
    QList<TagWritesQueued> queued(qsizetype from = 0);
    static QStringList names(const QList<AppliedTag> &tags);
    static QStringList names(const QList<TagDefinitionRecord> &definitions);

    RepositoryStore store;
    ClientMO *anna;
    PetMO *bello;
    VisitMO *visit;
    SectionOwner client;
    SectionOwner pet;
    SectionOwner visitCard;
};
