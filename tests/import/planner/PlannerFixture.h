#pragma once

#include "domain/legacy/LegacyField.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>

/** Small exports and baselines for the planner tests. */
class PlannerFixture
{
public:
    /** A record whose page cells are the given ones, every other required column empty. */
    static ExportedRecord record(const QString &pageID, const QMap<LegacyField, QString> &cells,
                                 const QString &contentHash = QStringLiteral("hash"));
    /** A record with the given owner, phone and date cells. */
    static ExportedRecord ownerRecord(const QString &pageID, const QString &owner, const QString &phone,
                                      const QString &date = QString());
    /** The baseline's row of an earlier run for the page, with the content hash "hash". */
    static ImportBaseline::KnownRecord known(const QString &pageID, SourceResolution resolution, int id = 100);
    static ParsedExport exportOf(const QList<ExportedRecord> &records, const QString &title = QStringLiteral("Kunden"));
    /** Ids 00000000-0000-0000-0000-00000000000n, n counting from 1. */
    static std::function<QUuid()> countingIDs();
    static QUuid id(int n);
};
