/*
 * Checks the texts and the equality of enrollment errors. Faults in the pasted code share one
 * instruction to the user, while an expired invitation gets its own. A rejection by the server
 * keeps its reason for comparison but not in the text.
 */
#include "support/TestSupport.h"
#include "sync/enrollment/VelmoEnrollmentError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using EnrollmentFailure = VelmoEnrollmentError::Kind;

TEST(VelmoEnrollmentError, InvitationFaultsShareOneText)
{
    const QString pasteAgain =
        u"Der Einladungscode ist ungültig oder unvollständig. Bitte den ganzen Code erneut einfügen."_s;
    // These six kinds differ for the program, but the user can only do one thing about them: paste
    // the code again.
    for (const EnrollmentFailure kind :
         {EnrollmentFailure::MalformedCode, EnrollmentFailure::UnsupportedVersion, EnrollmentFailure::WrongService,
          EnrollmentFailure::InvalidServerAddress, EnrollmentFailure::InvalidIdentity, EnrollmentFailure::KeyMismatch})
        EXPECT_EQ(VelmoEnrollmentError(kind).errorDescription(), pasteAgain);
    EXPECT_EQ(VelmoEnrollmentError(EnrollmentFailure::Expired).germanDescription(),
              u"Die Einladung ist abgelaufen. Bitte im Salon-Server eine neue Einladung erstellen."_s);
}

TEST(VelmoEnrollmentError, RejectedIdentitiesDifferByReasonOnly)
{
    const VelmoEnrollmentError mismatch = VelmoEnrollmentError::identityRejected(u"proof_mismatch"_s);
    const VelmoEnrollmentError expired = VelmoEnrollmentError::identityRejected(u"proof_expired"_s);
    // The reason takes part in the comparison, so two rejections are equal only with the same
    // reason, although both show the same text.
    EXPECT_FALSE(mismatch == expired);
    EXPECT_EQ(mismatch, VelmoEnrollmentError::identityRejected(u"proof_mismatch"_s));
    EXPECT_EQ(mismatch.errorDescription(), expired.errorDescription());
    EXPECT_FALSE(mismatch.errorDescription().contains(u"proof"_s));
}

} // namespace
