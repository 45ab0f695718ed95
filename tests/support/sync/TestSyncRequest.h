#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

/** One request as the test server received it. */
struct TestSyncRequest
{
    QString method;
    QString path;
    /** The part after "?", empty when there is none. */
    QString query;
    /** Names lower-cased. */
    QMap<QString, QString> headers;
    QByteArray body;
};
