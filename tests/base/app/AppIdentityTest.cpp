/*
 * Pins the exact texts, so that a change to the shared identifier prefix or to either suffix shows
 * up here.
 */
#include "base/app/AppIdentity.h"
#include "base/app/Logging.h"

#include <gtest/gtest.h>

TEST(AppIdentity, ErrorDomainsAndLogCategoriesDeriveFromTheBundleIdentifier)
{
    EXPECT_EQ(AppIdentity::errorDomain(QLatin1StringView(".TagIntegrity")),
              QStringLiteral("de.tandor.crm.TagIntegrity"));
    EXPECT_STREQ(lcPersistence().categoryName(), "de.tandor.crm.persistence");
}
