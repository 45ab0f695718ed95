#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagMenuAction.h"

class CRMRepository;

/** Carries out what the user chose in a card's tag menu. */
class TagMenuRunner
{
public:
    TagMenuRunner() = delete;

    /**
     * A colour or a switched flag or group becomes one commit on the card; creating a tag is
     * left to the caller, which opens its sheet for it. Errors reach the caller unchanged, a
     * colour outside the marker palette before anything is written.
     */
    static void perform(const TagMenuAction &action, const SectionOwner &owner,
                        CRMRepository &repository);
};
