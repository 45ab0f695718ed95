/*
 * Checks which rows a fetch returns, in which order, and which requests it refuses. A table of
 * conditions runs against eight small items, with fetch and count held against the same expected
 * rows. Further tests compare fetchAlongIndex with the plain fetch, use lists of tens of thousands
 * of values and look up objects by id, partly with unsaved changes in the context. The last test
 * closes the store and expects each kind of read it tries to fail with the same error kind.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "persistence/store/FetchSql.h"
#include "persistence/store/StoreError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Items whose codes hold the LIKE wildcards, so that only escaped prefixes pick them right.
const QStringList itemCodes{u"a%b"_s, u"a_b"_s, u"axb"_s, u"ab"_s, u"A%B"_s, u"a\\b"_s, u"null"_s, u"b"_s};

// Eight items in the order of itemCodes, numbered 0, 1, 2 in turn. That gives n = 0 for "a%b",
// "ab" and the item without code, 1 for "a_b", "A%B" and "b", and 2 for "axb" and "a\b".
class Fetching : public testing::Test
{
protected:
    Fetching() : context(testSchema(), SqliteDatabase::inMemoryPath)
    {
        qint64 n = 0;
        for (const QString &code : itemCodes) {
            StoredObject *item = context.insert(u"Item");
            // The word "null" marks the item whose code is absent. The expected lists use the same
            // word for it.
            item->setValue(u"code", code == u"null"_s ? StoreValue() : StoreValue(code));
            item->setValue(u"n", n++ % 3);
        }
        context.save();
    }

    StoreContext context;
};

struct ConditionCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    Condition condition;
    QStringList expectedCodes; // in row order
};

// Fetching is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FetchCondition : public Fetching, public testing::WithParamInterface<ConditionCase>
{
};

TEST_P(FetchCondition, MatchesExactlyTheExpectedRows)
{
    const ConditionCase &row = GetParam();
    EXPECT_EQ(texts(context.fetch({u"Item"_s, row.condition}), u"code"_s), row.expectedCodes);
    // The count takes the same condition without loading objects and must agree with the fetch.
    EXPECT_EQ(context.count(u"Item"_s, row.condition), row.expectedCodes.size());
}

const auto code = u"code"_s;

// Absent values need care, because in SQL a comparison with NULL is neither true nor false and
// would drop the row. Here notEquals and a negated prefix keep the item without code. Results
// follow row order and not the order of the list given to in, so "ab" comes before "b". In
// "andNot" five codes start with "a", and dropping those with n = 0 leaves "a_b", "axb" and "a\b".
INSTANTIATE_TEST_SUITE_P(
    Conditions, FetchCondition,
    testing::Values(
        ConditionCase{"everything", Condition(), itemCodes},
        ConditionCase{"percentIsLiteral", Condition::beginsWith(code, u"a%"_s), {u"a%b"_s}},
        ConditionCase{"underscoreIsLiteral", Condition::beginsWith(code, u"a_"_s), {u"a_b"_s}},
        ConditionCase{"backslashIsLiteral", Condition::beginsWith(code, u"a\\"_s), {u"a\\b"_s}},
        ConditionCase{"prefixIsCaseSensitive", Condition::beginsWith(code, u"a"_s),
                      {u"a%b"_s, u"a_b"_s, u"axb"_s, u"ab"_s, u"a\\b"_s}},
        ConditionCase{"prefixIgnoringCase",
                      Condition::beginsWith(code, u"A%"_s, Qt::CaseInsensitive), {u"a%b"_s, u"A%B"_s}},
        ConditionCase{"equalsNullIsAbsent", Condition::equals(code, StoreValue()), {u"null"_s}},
        ConditionCase{"notEqualsKeepsAbsent", Condition::notEquals(code, u"ab"_s),
                      {u"a%b"_s, u"a_b"_s, u"axb"_s, u"A%B"_s, u"a\\b"_s, u"null"_s, u"b"_s}},
        ConditionCase{"inShortList", Condition::in(code, {u"b"_s, u"ab"_s, u"zz"_s}), {u"ab"_s, u"b"_s}},
        ConditionCase{"inEmptyList", Condition::in(code, {}), {}},
        ConditionCase{"or", Condition::equals(code, u"b"_s) || Condition::isNull(code),
                      {u"null"_s, u"b"_s}},
        ConditionCase{"andNot",
                      Condition::beginsWith(code, u"a"_s) && !Condition::equals(u"n"_s, 0),
                      {u"a_b"_s, u"axb"_s, u"a\\b"_s}},
        ConditionCase{"notKeepsAbsentValues", !Condition::beginsWith(code, u"a"_s),
                      {u"A%B"_s, u"null"_s, u"b"_s}},
        ConditionCase{"ordering", Condition::greaterOrEqual(u"n"_s, 2) && Condition::less(code, u"b"_s),
                      {u"axb"_s, u"a\\b"_s}}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(Fetching, SortsWithRowOrderForEqualKeysAndLimits)
{
    // The flag false means descending. Items with equal n keep their row order even then: "axb"
    // and "a\b" with 2 come first, then "a_b", "A%B" and "b" with 1.
    const QList<SortKey> byNumberDescending{{u"n"_s, false}};
    EXPECT_EQ(texts(context.fetch({u"Item"_s, {}, byNumberDescending}), code),
              (QStringList{u"axb"_s, u"a\\b"_s, u"a_b"_s, u"A%B"_s, u"b"_s, u"a%b"_s, u"ab"_s,
                           u"null"_s}));
    EXPECT_EQ(texts(context.fetch({u"Item"_s, {}, byNumberDescending, 2}), code),
              (QStringList{u"axb"_s, u"a\\b"_s}));
    // A limit of 0 means no limit, so all eight come back. The absent code sorts first, and the
    // others follow by character code, with "A" before "a" and "%" before the backslash.
    EXPECT_EQ(texts(context.fetch({u"Item"_s, {}, {{code, true}}, 0}), code),
              (QStringList{u"null"_s, u"A%B"_s, u"a%b"_s, u"a\\b"_s, u"a_b"_s, u"ab"_s, u"axb"_s, u"b"_s}));
}

TEST_F(Fetching, AlongAnIndexGivesWhatTheFetchGives)
{
    // One value more than the inline limit, so the list is too long to be written inline. The
    // items hold just 0, 1 and 2, so five of them match and the request's limit of 4 cuts off one.
    QList<StoreValue> longList;
    for (qint64 n = 1; n <= FetchSql::inlineListLimit + 1; ++n)
        longList.append(n);
    // Each request has one sort key, on n, and a limit above zero. The calls at the end of the
    // test break these terms one at a time and must throw.
    const QList<FetchRequest> requests{
        {u"Item"_s, {}, {{u"n"_s, false}}, 3},
        {u"Item"_s, Condition::beginsWith(code, u"a"_s), {{u"n"_s, true}}, 4},
        {u"Item"_s, Condition::in(code, {u"b"_s, u"ab"_s}), {{u"n"_s, false}}, 10},
        {u"Item"_s, Condition::in(code, {}), {{u"n"_s, false}}, 5},
        {u"Item"_s, Condition::in(u"n"_s, longList), {{u"n"_s, false}}, 4},
    };
    // Compares whole lists of objects, so the order among equal keys has to agree as well. It runs
    // once on saved rows and once with an insert and a deletion pending.
    const auto check = [&] {
        for (const FetchRequest &request : requests) {
            SCOPED_TRACE(request.limit);
            EXPECT_EQ(context.fetchAlongIndex(request), context.fetch(request));
        }
    };
    check();
    // Inside a commit its own rows count.
    context.insert(u"Item")->setValue(u"n", 2);
    context.deleteObject(context.fetch({u"Item"_s, Condition::equals(code, u"b"_s)}).first());
    check();

    EXPECT_THROW(context.fetchAlongIndex({u"Item"_s, {}, {{code, true}}, 1}), StoreError);
    EXPECT_THROW(context.fetchAlongIndex({u"Item"_s, {}, {{u"n"_s, true}}}), StoreError);
    EXPECT_THROW(context.fetchAlongIndex({u"Item"_s, {}, {{u"n"_s, true}, {code, true}}, 1}), StoreError);
}

TEST_F(Fetching, RefusesUnknownNamesAndMismatchedTypes)
{
    EXPECT_THROW(context.fetch({u"Nothing"_s}), StoreError);
    EXPECT_THROW(context.fetch({u"Item"_s, Condition::equals(u"missing"_s, 1)}), StoreError);
    // Text is not converted to a number: "1" does not match n but throws, and so does a prefix on
    // a number.
    EXPECT_THROW(context.fetch({u"Item"_s, Condition::equals(u"n"_s, u"1"_s)}), StoreError);
    EXPECT_THROW(context.fetch({u"Item"_s, Condition::beginsWith(u"n"_s, u"1"_s)}), StoreError);
    // A sort key that is no attribute name throws too, even when it holds SQL text.
    EXPECT_THROW(context.fetch({u"Item"_s, {}, {{u"\"n\"; DROP TABLE Item"_s, true}}}), StoreError);
}

TEST(FetchLongList, InOverFortyThousandValuesInsideAndOutsideACommit)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    for (qint64 n = 0; n < 50'000; ++n)
        context.insert(u"Item")->setValue(u"n", n);
    // These 600 items get a key but no n, so they can match the list of keys and not the list of
    // numbers.
    QList<QUuid> keys;
    for (int i = 0; i < 600; ++i) {
        keys.append(QUuid::createUuid());
        context.insert(u"Item")->setValue(u"key", keys.last());
    }
    context.save();

    // The 40,000 even numbers below 80,000, more than the 32,766 bound values SQLite accepts in a
    // statement by default. The items reach 49,999, so 25,000 of the numbers find a row and the
    // rest find none.
    QList<StoreValue> evens;
    for (qint64 n = 0; n < 80'000; n += 2)
        evens.append(n);
    ASSERT_EQ(evens.size(), 40'000);
    const Condition inEvens = Condition::in(u"n"_s, evens) && Condition::isNull(u"key"_s);
    EXPECT_EQ(context.count(u"Item"_s, inEvens), 25'000);
    // The largest even number that has an item is 49,998, so it comes first in descending order.
    EXPECT_EQ(context.fetch({u"Item"_s, inEvens, {{u"n"_s, false}}, 1}).first()->value(u"n"),
              StoreValue(49'998));

    QList<StoreValue> keyValues(keys.begin(), keys.end());
    // One key that no item has: 601 values must still give 600 rows.
    keyValues.append(QUuid::createUuid());
    EXPECT_EQ(context.count(u"Item"_s, Condition::in(u"key"_s, keyValues)), 600);

    // Inside a commit the lists see the commit's own rows.
    context.insert(u"Item")->setValue(u"n", 60'000);
    // The added 60,000 is even and below 80,000, so the list already holds it and the count rises
    // by one until the rollback.
    EXPECT_EQ(context.count(u"Item"_s, inEvens), 25'001);
    context.rollback();
    EXPECT_EQ(context.count(u"Item"_s, inEvens), 25'000);
}

TEST(FetchObject, FindsTheRowOfAnIdAsTheCommitSeesIt)
{
    const auto context = openInMemoryStore();
    ClientMO *saved = addClient(*context, u"Anna"_s);
    ClientMO *deleted = addClient(*context, u"Ben"_s);
    context->save();
    // Neither this insert nor the deletion after it is saved, yet the lookups must find the one
    // and miss the other.
    ClientMO *inserted = addClient(*context, u"Cleo"_s);
    context->deleteObject(deleted);

    EXPECT_EQ(context->fetchObject<ClientMO>(ClientMO::entityName, *saved->id()), saved);
    EXPECT_EQ(context->fetchObject<ClientMO>(ClientMO::entityName, *inserted->id()), inserted);
    EXPECT_EQ(context->fetchObject(ClientMO::entityName, *deleted->id()), nullptr);
    EXPECT_EQ(context->fetchObject(ClientMO::entityName, QUuid::createUuid()), nullptr);
    // A missing row gives null, but asking for a client as the wrong class throws, and so does a
    // lookup by id in the metadata entity.
    EXPECT_THROW(context->fetchObject<PetMO>(ClientMO::entityName, *saved->id()), StoreError);
    EXPECT_THROW(context->fetchObject(StoreMetadataMO::entityName, *saved->id()), StoreError);
}

TEST(ClosedStore, EveryReadFailsAsClosed)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    insertOwner(context, u"Anna"_s);
    context.save();
    context.close();

    // The reads are kept as functions, so that each runs inside thrownBy and one failure does not
    // stop the others from being tried.
    const QList<std::pair<const char *, std::function<void()>>> reads{
        {"fetch", [&] { context.fetch({u"Owner"_s}); }},
        {"fetchObject", [&] { context.fetchObject(u"Owner"_s, QUuid::createUuid()); }},
        {"scan", [&] { context.scan(u"Owner", {u"name"_s}); }},
        {"scan of rows", [&] { context.scan(u"Owner", {u"name"_s}, {1}); }},
        {"count", [&] { context.count(u"Owner"_s); }},
        {"countGrouped", [&] { context.countGrouped(u"Owner", {u"name"_s}); }},
    };
    for (const auto &[name, read] : reads) {
        const auto error = thrownBy<StoreError>(read);
        ASSERT_TRUE(error) << name;
        // Other mistakes in a request throw StoreError as well, so the kind is what shows that the
        // closed store was the cause.
        EXPECT_EQ(error->kind(), StoreError::Kind::Closed) << name;
    }
}

} // namespace
