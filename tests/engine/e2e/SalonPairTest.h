/*
 * Puts two SalonDevice computers in front of one TestSalonDataset, so a test can change data on
 * one and watch it reach the other. SetUp registers both tokens in the dataset and builds the
 * devices from the same enrollment. The static helpers read a device's state through a fresh
 * SyncLedger on its repository. refuseNewClients swaps the push route for one steered by refusing,
 * while applied records which operations got through.
 */
#pragma once

#include "SalonDevice.h"
#include "support/sync/SalonServerTest.h"

#include "base/json/JsonObjectReader.h"
#include "engine/ledger/SyncLedger.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/protocol/PushOperation.h"

#include <memory>

/** The operations of a push as they went over the wire. */
inline QList<PushOperation> sentOperations(const TestSyncRequest &request)
{
    QList<PushOperation> operations;
    for (const JsonObjectReader &json : JsonObjectReader::parse(request.body).requireObjectArray(u"operations"))
        operations.append(PushOperation::fromJson(json));
    return operations;
}

// Two computers of one salon against its server on 127.0.0.1, over real TLS.
class SyncEngineEndToEndTest : public SalonServerTest
{
protected:
    static inline const QString endToEndTokenEmpfang = QString(43, u'E');
    static inline const QString endToEndTokenSalon = QString(43, u'S');

    void SetUp() override
    {
        // server and salon come from the base fixture, so its SetUp runs before they are touched.
        SalonServerTest::SetUp();
        server.setKeepsConnections(true);
        salon->serveDataset(dataset);
        enrollment = salon->enrollment();
        dataset.addDevice(endToEndTokenEmpfang, QStringLiteral("device-empfang"), QStringLiteral("Empfang"));
        dataset.addDevice(endToEndTokenSalon, QStringLiteral("device-salon"), QStringLiteral("Salon"));
        empfang = std::make_unique<SalonDevice>(enrollment, endToEndTokenEmpfang);
        // A derived fixture can clear usesSecondDevice in its constructor, which runs before
        // SetUp; salonRoom then stays null and must not be dereferenced.
        if (usesSecondDevice)
            salonRoom = std::make_unique<SalonDevice>(enrollment, endToEndTokenSalon);
    }

    static SyncCounts counts(SalonDevice &device) { return SyncLedger(device.store.repository).counts(); }
    static qint64 cursor(SalonDevice &device) { return SyncLedger(device.store.repository).identity().cursor; }

    /**
     * From now on, while `refusing`, the server refuses every push that holds a client's change;
     * `applied` counts the operations of the pushes it takes.
     */
    void refuseNewClients()
    {
        server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/push"), [this](const TestSyncRequest &request) {
            const QList<PushOperation> operations = sentOperations(request);
            // The whole push is checked before anything is counted: one client operation refuses
            // the batch, so a pet sent along with it is not counted either.
            for (const PushOperation &operation : operations) {
                if (refusing && operation.entityType == SyncEntityType::Client)
                    return TestSalonServer::refusedPush(request);
            }
            for (const PushOperation &operation : operations)
                ++applied[operation.operationID];
            return salon->push(request);
        });
    }

    bool refusing = true;
    QHash<QUuid, int> applied;
    TestSalonDataset dataset;
    VelmoEnrollment enrollment;
    std::unique_ptr<SalonDevice> empfang;
    std::unique_ptr<SalonDevice> salonRoom;
    bool usesSecondDevice = true;
};
