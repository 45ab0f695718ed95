#pragma once

#include "domain/legacy/ImportSummary.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>

/** A stored import run as the import review reads it. */
struct ImportBatchSnapshot
{
    QUuid id;
    QString sourceFileName;
    QString sourceFileSHA256;
    qint64 sourceFileSize = 0;
    QDateTime appliedAt;
    ImportSummary summary;
    /** Dispute id to the chosen option id. */
    QMap<QString, QString> decisions;

    friend bool operator==(const ImportBatchSnapshot &, const ImportBatchSnapshot &) = default;
};
