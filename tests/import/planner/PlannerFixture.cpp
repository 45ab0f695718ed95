/*
 * Builds the records, stored rows and ids that the planner tests share. Rows from `known()` and
 * exports from `exportOf()` meet through the same space name, and the fixed ids let tests state
 * whole plans literally.
 */
#include "PlannerFixture.h"

#include "domain/legacy/LegacyValues.h"

#include <memory>

using namespace Qt::StringLiterals;

ExportedRecord PlannerFixture::record(const QString &pageID, const QMap<LegacyField, QString> &cells,
                                      const QString &contentHash)
{
    ExportedRecord result;
    result.pageID = pageID;
    result.html = LegacyValues::fromFields(cells, LegacyFields::required());
    result.contentHash = contentHash;
    return result;
}

ExportedRecord PlannerFixture::ownerRecord(const QString &pageID, const QString &owner, const QString &phone,
                                           const QString &date)
{
    return record(pageID, {{LegacyField::Owner, owner}, {LegacyField::Phone, phone}, {LegacyField::Date, date}});
}

ImportBaseline::KnownRecord PlannerFixture::known(const QString &pageID, SourceResolution resolution, int id)
{
    ImportBaseline::KnownRecord known;
    known.id = PlannerFixture::id(id);
    // The middle part must equal the `spaceID` set in `exportOf()`, or the row is never found for
    // its page.
    known.sourceKey = u"notion:space:"_s + pageID;
    known.contentHash = u"hash"_s;
    known.resolution = resolution;
    return known;
}

ParsedExport PlannerFixture::exportOf(const QList<ExportedRecord> &records, const QString &title)
{
    ParsedExport result;
    result.spaceID = u"space"_s;
    result.collectionID = u"coll"_s;
    result.collectionTitle = title;
    result.records = records;
    return result;
}

QUuid PlannerFixture::id(int n)
{
    // Pads n to twelve decimal digits, so 50 ends in 000000000050.
    return QUuid(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

std::function<QUuid()> PlannerFixture::countingIDs()
{
    // The counter is shared, so copies of the returned function continue one sequence instead of
    // each starting over.
    auto next = std::make_shared<int>(0);
    return [next] { return id(++*next); };
}
