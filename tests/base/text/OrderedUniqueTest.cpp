/*
 * Checks that dropping duplicates keeps the first occurrence of each element in input order, for
 * texts and ids alike.
 */
#include "base/text/OrderedUnique.h"
#include "support/TestSupport.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(OrderedUnique, KeepsTheFirstOfEachExactTextInFirstSeenOrder)
{
    EXPECT_EQ(orderedUnique(QStringList{u"Meyer"_s, u"Meier"_s, u"Meyer"_s, u"meier"_s, u"Meier "_s}),
              (QStringList{u"Meyer"_s, u"Meier"_s, u"meier"_s, u"Meier "_s}));
    EXPECT_EQ(orderedUnique(QStringList{}), QStringList{});
}

TEST(OrderedUnique, WorksOnIds)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // The input begins with b, so b stays first whichever random id is smaller.
    EXPECT_EQ(orderedUnique(QList<QUuid>{b, a, b, a}), (QList<QUuid>{b, a}));
}
