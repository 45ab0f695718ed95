/*
 * Gives each test a TLS server that is already listening and has the salon's routes on it. The
 * suite's certificates must exist before a fixture object is built, because the server member is
 * constructed from them.
 */
#pragma once

#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncCertificates.h"
#include "support/sync/TestSyncServer.h"

#include <gtest/gtest.h>

#include <memory>

/** The salon's server on 127.0.0.1 over real TLS; the certificates are made once per suite. */
class SalonServerTest : public testing::Test
{
public:
    static void SetUpTestSuite() { certificates = std::make_unique<TestSyncCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override
    {
        /* A failure returns from SetUp at once and leaves `salon` null. */
        ASSERT_TRUE(server.listen());
        salon = std::make_unique<TestSalonServer>(server, *certificates);
    }

    QList<TestSyncRequest> received(const QString &path) const
    {
        QList<TestSyncRequest> matching;
        for (const TestSyncRequest &request : server.requests())
            if (request.path == path)
                matching.append(request);
        return matching;
    }

    static inline std::unique_ptr<TestSyncCertificates> certificates;
    TestSyncServer server{*certificates};
    std::unique_ptr<TestSalonServer> salon;
};
