/*
 * Builds the menu content for one card from the repository's tag index and carries out the chosen
 * action, reporting failures as values instead of exceptions.
 */
#include "features/organisation/tags/TagQuickMenuModel.h"

#include "features/shared/menus/TagMenuRunner.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

TagQuickMenuModel::TagQuickMenuModel(CRMRepository &repository, const SectionOwner &owner,
                                     const QString &ownerName)
    : m_repository(repository), m_owner(owner), m_ownerName(ownerName)
{
}

TagMenuModel TagQuickMenuModel::menuModel() const
{
    // Definitions and assignments come from this one index, so they belong to the same revision. A
    // card without tags yields an empty list.
    const TagIndex index = m_repository.tagIndex();
    return menuModel(m_owner, index, index.byOwner().value(m_owner));
}

TagMenuModel TagQuickMenuModel::menuModel(const SectionOwner &owner, const TagIndex &index,
                                          const QList<AppliedTag> &activeTags)
{
    // The index holds every definition that is not deleted, archived ones included.
    return TagMenuModel(owner, index.definitions().values(), activeTags);
}

TagQuickMenuModel::Outcome TagQuickMenuModel::run(const TagMenuAction &action) const
{
    // Creating a tag needs a name from the user first, so only a request is returned.
    if (const auto *create = std::get_if<TagMenuAction::Create>(&action.choice))
        return {QuickTagRequest{create->kind, m_owner, m_ownerName}, std::nullopt};
    try {
        TagMenuRunner::perform(action, m_owner, m_repository);
        // An outcome with both fields empty means the action succeeded.
        return {};
    } catch (...) {
        return {std::nullopt, UserFacingMessage::text(std::current_exception())};
    }
}
