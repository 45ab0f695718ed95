/*
 * Carries out a tag menu choice on the repository for one owner. Colours and toggles are written;
 * a Create choice matches neither branch and changes nothing here.
 */
#include "features/shared/menus/TagMenuRunner.h"

#include "repositories/CRMRepository.h"

void TagMenuRunner::perform(const TagMenuAction &action, const SectionOwner &owner,
                            CRMRepository &repository)
{
    if (const auto *setColor = std::get_if<TagMenuAction::SetColor>(&action.choice))
        repository.setCardColor(setColor->color, owner);
    else if (const auto *toggle = std::get_if<TagMenuAction::Toggle>(&action.choice))
        repository.setTag(toggle->definitionID, owner, toggle->on);
}
