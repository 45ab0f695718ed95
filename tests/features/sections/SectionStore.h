#pragma once

#include "repositories/RepositoryStore.h"

#include "domain/sections/SectionOwner.h"

#include <QtCore/QUuid>

/** A saved client with a pet and a visit, whose cards the section tests put sections on. */
class SectionStore
{
public:
    SectionStore();

    /** Through the repository, as the form saves it. */
    QUuid add(const QString &title, const QString &text = {});
    QUuid add(const SectionOwner &owner, const QString &title, const QString &text = {});
    /** The titles of the card's sections in display order. */
    QStringList titles(const SectionOwner &owner);
    /** The pending mutations saved so far. */
    qint64 queued() const;
    /** The saved section rows, read through a connection of their own. */
    qint64 savedSections() const;

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    SectionOwner client;
    SectionOwner pet;
    SectionOwner visit;
};
