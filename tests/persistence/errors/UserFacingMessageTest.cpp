/*
 * Runs tables of thrown errors through UserFacingMessage::text and CRMError::wrap and compares the
 * German text that comes out. Errors with a description of their own keep it, while others are
 * named by domain and code inside a fixed sentence. The wrap test feeds its result back into text,
 * so the two tests together cover the path from a raw exception to what the user reads.
 */
#include "base/app/AppIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/MissingParentLinkError.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/store/StoreError.h"

#include "support/TestErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// The sentence is written out here, not taken from production code, so a changed wording shows up
// as a failure. The argument is the domain, a space and the code, such as "std::runtime_error 0".
QString unknownError(const QString &domainAndCode)
{
    return u"Unbekannter Fehler ("_s + domainAndCode + u"). Die Änderungen wurden nicht gespeichert."_s;
}

QString saveFailed(const QString &domainAndCode)
{
    return u"Speichern fehlgeschlagen. Die Änderungen wurden nicht gespeichert. (Fehlercode: "_s
        + domainAndCode + u')';
}

// Both tables use this row but read expected differently: the first as the complete message, the
// second as the domain and code inside a save failure.
struct ErrorRow
{
    const char *error;
    // May be null, which text() must answer like an unknown error with code 0.
    std::exception_ptr thrown;
    QString expected;
};

TEST(UserFacingMessage, DescriptionWhereThereIsOneElseDomainAndCode)
{
    const ErrorRow rows[] = {
        {"repository error", std::make_exception_ptr(CRMError::storeClosed()),
         u"Die lokale Datenbank ist geschlossen."_s},
        {"read of a closed store",
         std::make_exception_ptr(StoreError(StoreError::Kind::Closed, u"fetch"_s)),
         u"Die lokale Datenbank ist geschlossen."_s},
        {"validation without issues", std::make_exception_ptr(CRMError::validation({})), QString()},
        {"store error", std::make_exception_ptr(PersistenceError::storeInUse()),
         *PersistenceError::storeInUse().germanDescription()},
        {"ledger error, code 7", std::make_exception_ptr(SyncLedgerStandIn(7)),
         unknownError(u"Tandor.SyncLedgerError 7"_s)},
        {"integrity error", std::make_exception_ptr(MissingParentLinkError(SyncEntityType::Pet)),
         unknownError(AppIdentity::errorDomain(MissingParentLinkError::domainSuffix) + u" 2"_s)},
        {"standard exception", std::make_exception_ptr(std::runtime_error("disk")),
         unknownError(u"std::runtime_error 0"_s)},
        {"system error", std::make_exception_ptr(std::system_error(ENOENT, std::generic_category())),
         unknownError(u"generic "_s + QString::number(ENOENT))},
        {"not an exception", std::make_exception_ptr(42), unknownError(u"unknown 0"_s)},
        {"nothing", std::exception_ptr(), unknownError(u"unknown 0"_s)},
    };
    for (const ErrorRow &row : rows) {
        EXPECT_EQ(UserFacingMessage::text(row.thrown), row.expected) << row.error;
        // The overload for a caught exception must give the same text. A null pointer is skipped
        // because rethrowing it is undefined, and the thrown 42 lands in the second handler
        // because it is no std::exception.
        try {
            if (row.thrown)
                std::rethrow_exception(row.thrown);
        } catch (const std::exception &error) {
            EXPECT_EQ(UserFacingMessage::text(error), row.expected) << row.error;
        } catch (...) {
        }
    }
}

TEST(CRMErrorWrap, KeepsRepositoryStoreAndLedgerErrorsAndTurnsOthersIntoSaveFailed)
{
    // Expected: the domain and code that saveFailed carries, empty when passed on as it is.
    const ErrorRow rows[] = {
        {"repository error",
         std::make_exception_ptr(CRMError::editConflict(SyncEntityType::Pet, {u"name"_s})), {}},
        {"store error", std::make_exception_ptr(PersistenceError::storeInUse()), {}},
        {"ledger error", std::make_exception_ptr(SyncLedgerStandIn(3)), {}},
        {"SQLite error", std::make_exception_ptr(StoreError::sqlite(1570, u"commit"_s)), u"SQLite 1570"_s},
        {"integrity error", std::make_exception_ptr(MissingParentLinkError(SyncEntityType::Visit)),
         AppIdentity::errorDomain(MissingParentLinkError::domainSuffix) + u" 3"_s},
        {"standard exception", std::make_exception_ptr(std::logic_error("bug")), u"std::logic_error 0"_s},
        {"not an exception", std::make_exception_ptr(u"text"_s), u"unknown 0"_s},
    };
    for (const ErrorRow &row : rows) {
        const std::exception_ptr wrapped = CRMError::wrap(row.thrown);
        if (row.expected.isEmpty()) {
            // Equal pointers mean the very same exception object, so a copy with equal content
            // would fail here.
            EXPECT_EQ(wrapped, row.thrown) << row.error;
            continue;
        }
        const auto error = thrownBy<CRMError>([&] { std::rethrow_exception(wrapped); });
        // Ends the test before a missing error is dereferenced below.
        ASSERT_TRUE(error) << row.error;
        EXPECT_EQ(error->kind(), CRMError::Kind::SaveFailed) << row.error;
        EXPECT_EQ(UserFacingMessage::text(wrapped), saveFailed(row.expected)) << row.error;
    }
}

} // namespace
