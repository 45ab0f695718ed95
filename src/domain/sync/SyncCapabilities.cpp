#include "domain/sync/SyncCapabilities.h"

using namespace Qt::StringLiterals;

const QList<SyncCapability> &SyncCapabilities::modern()
{
    static const QList<SyncCapability> table = {
        {u"trash"_s, {SyncEntityType::TrashEntry}, {}, {u"purge"_s}, {}},
        {u"visitCareProducts"_s, {}, {{SyncEntityType::Visit, {u"careProducts"_s}}}, {}, {}},
        {u"visitClipperBlades"_s, {}, {{SyncEntityType::Visit, {u"clipperBlades"_s}}}, {},
         {u"visitCareProducts"_s}},
        {u"changeHistory"_s, {}, {}, {}, {}},
    };
    return table;
}
