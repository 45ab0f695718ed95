/*
 * Builds the answers that the test server's routes return, sound or deliberately broken. The
 * static functions start from a default response with status 200 and no fault; the others change a
 * copy, so calls can be chained and a shared answer stays as it was. Nothing is sent here: the
 * server acts on the fields when it answers.
 */
#include "support/sync/TestSyncResponse.h"

#include <QtCore/QUrl>

TestSyncResponse TestSyncResponse::json(int status, QByteArray body)
{
    TestSyncResponse response;
    response.status = status;
    response.headers.emplaceBack("Content-Type", "application/json");
    response.body = std::move(body);
    return response;
}

TestSyncResponse TestSyncResponse::redirect(int status, const QUrl &location)
{
    TestSyncResponse response;
    response.status = status;
    response.headers.emplaceBack("Location", location.toEncoded());
    return response;
}

TestSyncResponse TestSyncResponse::malformedJson()
{
    // The array is left open while Content-Length will match these bytes, so the HTTP exchange
    // succeeds and the JSON parser is what fails.
    return json(200, "{\"accepted\": [");
}

TestSyncResponse TestSyncResponse::oversized(qint64 bytes)
{
    TestSyncResponse response;
    response.headers.emplaceBack("Content-Type", "application/octet-stream");
    // The whole body is held in memory, so a test pays for the size it asks for.
    response.body = QByteArray(bytes, 'x');
    return response;
}

TestSyncResponse TestSyncResponse::failing(Fault fault)
{
    TestSyncResponse response;
    response.fault = fault;
    return response;
}

TestSyncResponse TestSyncResponse::raw(QByteArray wire, Ending ending)
{
    TestSyncResponse response;
    response.wire = std::move(wire);
    response.ending = ending;
    return response;
}

TestSyncResponse TestSyncResponse::withHeader(QByteArray name, QByteArray value) const
{
    TestSyncResponse response = *this;
    response.headers.emplaceBack(std::move(name), std::move(value));
    return response;
}

TestSyncResponse TestSyncResponse::withRetryAfter(int seconds) const
{
    return withHeader("Retry-After", QByteArray::number(seconds));
}

TestSyncResponse TestSyncResponse::withDelay(int milliseconds) const
{
    TestSyncResponse response = *this;
    response.delayMs = milliseconds;
    return response;
}

TestSyncResponse TestSyncResponse::withDrip(int intervalMs) const
{
    TestSyncResponse response = *this;
    response.dripIntervalMs = intervalMs;
    return response;
}

TestSyncResponse TestSyncResponse::followedAtOnceBy(QByteArray stray, bool apart) const
{
    TestSyncResponse response = *this;
    // There is one fault per response, so this replaces an earlier one:
    // failing(Fault::neverAnswer) followed by this call does get answered.
    response.fault = Fault::strayRightAfterAnswer;
    response.stray = std::move(stray);
    response.strayApart = apart;
    return response;
}

TestSyncResponse TestSyncResponse::followedBy(QByteArray stray) const
{
    TestSyncResponse response = *this;
    response.fault = Fault::strayAfterAnswer;
    response.stray = std::move(stray);
    return response;
}
