/*
 * Renames a probe client in the same commit as a test's own changes and checks the outcome. The
 * new name is the marker: one match in the store shows that the commit arrived, none that a
 * refused save left nothing behind.
 */
#include "persistence/store/SavedCommit.h"
#include "persistence/store/TestSchema.h"

#include "base/app/AppIdentity.h"
#include "persistence/store/IntegrityError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The context is opened from the store and the probe added through the context, so the members
// must stay declared in this order, which is the order of initialization.
SavedCommit::SavedCommit() : context(store.open()), probe(addClient(*context, u"Probe"_s))
{
}

void SavedCommit::expectSave(QLatin1StringView domainSuffix, int code)
{
    probe->setDisplayName(u"Probe geändert"_s);
    const auto renamed = Condition::equals(u"displayName"_s, u"Probe geändert"_s);
    if (domainSuffix.isEmpty()) {
        EXPECT_TRUE(context->save());
        EXPECT_EQ(store.savedCount(ClientMO::entityName, renamed), 1);
        return;
    }
    const auto error = thrownBy<IntegrityError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AppIdentity::errorDomain(domainSuffix));
    EXPECT_EQ(error->code(), code);
    EXPECT_FALSE(error->germanDescription());
    EXPECT_EQ(store.savedCount(ClientMO::entityName, renamed), 0);
}
