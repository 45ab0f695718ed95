#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagMenuAction.h"
#include "domain/tags/TagMenuModel.h"

#include <QtCore/QString>

#include <optional>

class CRMRepository;
class TagIndex;

/**
 * What a card's tag menu offers and does. The menu reads the repository's tag index of the
 * current revision when it opens, so it never shows more than one revision old.
 */
class TagQuickMenuModel
{
public:
    TagQuickMenuModel(CRMRepository &repository, const SectionOwner &owner, const QString &ownerName);

    CRMRepository &repository() const { return m_repository; }
    const SectionOwner &owner() const { return m_owner; }
    const QString &ownerName() const { return m_ownerName; }

    /** The card's own tags as active; throws the read's error. */
    TagMenuModel menuModel() const;
    /** The given tags as active, every definition the index knows offered. */
    static TagMenuModel menuModel(const SectionOwner &owner, const TagIndex &index,
                                  const QList<AppliedTag> &activeTags);

    struct Outcome
    {
        /** Set for "Neues Flag …" and "Neue Gruppe …": the sheet to open; nothing was written. */
        std::optional<QuickTagRequest> quickTag;
        /** The German text of a failed write. */
        std::optional<QString> failure;
    };
    Outcome run(const TagMenuAction &action) const;

private:
    CRMRepository &m_repository;
    SectionOwner m_owner;
    QString m_ownerName;
};
