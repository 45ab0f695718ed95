/*
 * Builds the tag definitions and assignments that the page tests start from, and creates the
 * page's model on demand.
 */
#include "OrganisationPageFixture.h"

using namespace Qt::StringLiterals;

OrganisationPageFixture::Seeded OrganisationPageFixture::seedOrganisation()
{
    TagDefinitionMO *regulars = define(u"group"_s, u" Stammkunde "_s, u"client,visit"_s);
    regulars->setColorKey(u"green"_s);
    // Trimmed, this name is empty; it gives the page a group without a visible name.
    define(u"group"_s, u"  "_s, u"legacy"_s)->setSortIndex(2);
    define(u"group"_s, u"<i>Früher</i> & mehr"_s, u"client"_s, true)->setSortIndex(3);
    TagDefinitionMO *bites = define(u"flag"_s, u"Beißt"_s);
    bites->setImportance(u"important"_s);
    bites->setColorKey(u"red"_s);
    bites->setIconName(u"exclamationmark.triangle"_s);
    TagDefinitionMO *scissors = define(u"flag"_s, u"Schere"_s, u"pet"_s);
    scissors->setIconName(u"scissors"_s);
    scissors->setSortIndex(2);
    define(u"sticker"_s, u"Glitzer"_s);
    // Definitions are saved first, then assigned to the client and the pet.
    context().save();
    assign(regulars, client);
    assign(bites, client);
    assign(bites, pet);
    assign(standardColor(TagColorValue::Red, u"client,pet,visit"_s, false), client);
    return {*regulars->id(), *bites->id(), *scissors->id()};
}

TagManagementModel &OrganisationPageFixture::page()
{
    // Later calls return the same model, so a notice or message left by one step is still there in
    // the next.
    if (!model)
        model = std::make_unique<TagManagementModel>(repository(), &pins, sync);
    return *model;
}
