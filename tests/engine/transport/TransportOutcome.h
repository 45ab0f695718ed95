#pragma once

#include "engine/transport/SyncTransport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <optional>

/** Runs the event loop until `send` calls back, at most `guardMs` (a hang guard, not a check). */
template <typename Send>
SyncTransport::Result transportResultOf(Send send, int guardMs = 120'000)
{
    std::optional<SyncTransport::Result> result;
    int calls = 0;
    QEventLoop loop;
    send([&](SyncTransport::Result delivered) {
        result = std::move(delivered);
        ++calls;
        loop.quit();
    });
    EXPECT_FALSE(result.has_value()) << "delivered inside send";
    if (!result) {
        QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(calls, 1);
    return result.value_or(SyncURLError::unknown);
}

inline SyncTransport::Result transportResultOf(SyncTransport &transport, const SyncHTTPRequest &request)
{
    return transportResultOf([&](SyncTransport::Done done) { transport.send(request, std::move(done)); });
}

/** "status 200" for an answer, the error's code otherwise, so a failure shows both sides. */
inline QString transportOutcome(const SyncTransport::Result &result)
{
    if (const auto *response = std::get_if<SyncHTTPResponse>(&result))
        return QStringLiteral("status %1").arg(response->status);
    return syncURLErrorCode(std::get<SyncURLError>(result));
}

inline SyncHTTPRequest transportGet(const QUrl &url)
{
    SyncHTTPRequest request;
    request.method = QStringLiteral("GET");
    request.url = url;
    return request;
}
