#pragma once

#include "OrganisationSyncFake.h"
#include "repositories/TagWritesFixture.h"

#include "features/lists/ListStateStore.h"
#include "features/organisation/tags/TagManagementModel.h"

#include <memory>

/** The page "Organisation" over the tag write fixture, with its own pins and sync state. */
class OrganisationPageFixture : public TagWrites
{
protected:
    /** What seedOrganisation() defined. */
    struct Seeded
    {
        QUuid regulars;
        QUuid bites;
        QUuid scissors;
    };

    /**
     * Groups "Stammkunde" (on Anna), a blank one and an archived "<i>Früher</i> & mehr"; flags
     * "Beißt" (important, on Anna and Bello) and "Schere" (icon only); Anna's red colour; a
     * definition of a kind from a newer version.
     */
    Seeded seedOrganisation();
    /** Made on first use, so that it reads what the test stored before. */
    TagManagementModel &page();

    ListStateStore pins{QStringLiteral("test.store"), nullptr};
    OrganisationSyncFake sync;
    std::unique_ptr<TagManagementModel> model;
};
