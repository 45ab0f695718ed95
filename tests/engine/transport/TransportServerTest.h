#pragma once

#include "support/sync/TestSyncServer.h"

#include <gtest/gtest.h>

#include <memory>

/** A test server on 127.0.0.1 over real TLS, with its CA to pin; certificates made once per suite. */
class TransportServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { certificates = std::make_unique<TestSyncCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override { ASSERT_TRUE(server.listen()); }

    static QList<QString> pinnedCA() { return {TestSyncCertificates::sha256(certificates->ca())}; }

    static inline std::unique_ptr<TestSyncCertificates> certificates;
    TestSyncServer server{*certificates};
};
