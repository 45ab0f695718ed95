/*
 * Pins down how ledger errors identify themselves to the rest of the program: a reason code, a
 * number, a domain and no German text. A table pairs each error with its reason code, and its
 * order doubles as the expected numbering. Two further tests cover equality, which includes the
 * payload, and the way through CRMError::wrap, which must hand the error on untouched.
 */
#include "engine/ledger/SyncLedgerError.h"

#include "persistence/errors/CRMError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

using Kind = SyncLedgerError::Kind;

struct LedgerErrorRow
{
    SyncLedgerError error;
    QString reasonCode;
};

TEST(SyncLedgerError, EveryCaseHasItsOwnReasonCodeAndItsPositionAsCode)
{
    // The order matters: a row's index is the code expected of its error, from 0 for
    // unknownEntityType to 13 for keepLocalNotPossible. A row put in the middle shifts the number
    // expected of each one after it.
    const LedgerErrorRow rows[] = {
        {SyncLedgerError::unknownEntityType(u"boat"_s), u"unknown_entity_type"_s},
        {SyncLedgerError::invalidSnapshot(SyncEntityType::Visit), u"invalid_snapshot"_s},
        {SyncLedgerError::parentMissing(SyncEntityType::Visit), u"parent_missing"_s},
        {SyncLedgerError::excludedEntityType(u"shopSale"_s), u"shop_excluded"_s},
        {SyncLedgerError::plain(Kind::SourceKeyTaken), u"source_key_taken"_s},
        {SyncLedgerError::storeChanged(), u"store_changed"_s},
        {SyncLedgerError::plain(Kind::InstanceChanged), u"instance_changed"_s},
        {SyncLedgerError::plain(Kind::DeviceChanged), u"device_changed"_s},
        {SyncLedgerError::environmentNotAllowed(), u"environment_not_allowed"_s},
        {SyncLedgerError::plain(Kind::ServerEnvironmentMismatch), u"server_environment_mismatch"_s},
        {SyncLedgerError::plain(Kind::OriginChanged), u"origin_changed"_s},
        {SyncLedgerError::plain(Kind::ConflictNotFound), u"conflict_not_found"_s},
        {SyncLedgerError::plain(Kind::ConflictAlreadyResolved), u"conflict_already_resolved"_s},
        {SyncLedgerError::plain(Kind::KeepLocalNotPossible), u"keep_local_not_possible"_s},
    };
    QSet<QString> codes;
    int position = 0;
    for (const LedgerErrorRow &row : rows) {
        EXPECT_EQ(row.error.reasonCode(), row.reasonCode) << position;
        // The position moves on here, after the line above has used it in its message, so both
        // checks speak of the same row.
        EXPECT_EQ(row.error.code(), position++);
        EXPECT_EQ(row.error.domain(), u"Tandor.SyncLedgerError"_s);
        EXPECT_EQ(row.error.germanDescription(), std::nullopt);
        codes.insert(row.reasonCode);
    }
    // A set drops duplicates, so a smaller size means that two rows share a reason code.
    EXPECT_EQ(codes.size(), std::size(rows));
}

TEST(SyncLedgerError, EqualWhenCaseAndPayloadAreEqual)
{
    // The reason code names the case alone, so two excluded kinds share it, while the errors
    // themselves differ by their payload. The last check turns this round: same payload, different
    // case, not equal.
    EXPECT_EQ(SyncLedgerError::excludedEntityType(u"shopSale"_s).reasonCode(),
              SyncLedgerError::excludedEntityType(u"shopProduct"_s).reasonCode());
    EXPECT_NE(SyncLedgerError::excludedEntityType(u"shopSale"_s),
              SyncLedgerError::excludedEntityType(u"shopProduct"_s));
    EXPECT_EQ(SyncLedgerError::invalidSnapshot(SyncEntityType::Visit),
              SyncLedgerError::invalidSnapshot(SyncEntityType::Visit));
    EXPECT_NE(SyncLedgerError::invalidSnapshot(SyncEntityType::Visit),
              SyncLedgerError::parentMissing(SyncEntityType::Visit));
}

TEST(SyncLedgerError, CommitPathPassesItThroughUnchanged)
{
    const std::exception_ptr thrown = std::make_exception_ptr(SyncLedgerError::storeChanged());
    // Two exception pointers are equal when they refer to the same exception object, so this also
    // fails if wrap returns a copy of equal content.
    EXPECT_EQ(CRMError::wrap(thrown), thrown);
}

} // namespace
