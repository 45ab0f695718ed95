/*
 * Derives fact ids, labels and decision keys by joining fixed texts with the field's text and the
 * source key. The same input gives the same result on each call, so changing a text, a separator
 * or the order breaks the link to facts and decisions already stored.
 */
#include "domain/backfill/LegacyBackfillIdentity.h"

#include "domain/tags/TagAssignmentIdentity.h"

using namespace Qt::StringLiterals;

QUuid LegacyBackfillIdentity::namespaceUuid()
{
    // Goes into each fact id; another value would change them all.
    static const QUuid ns(u"5E7A0C31-2B94-5D6F-9A18-C4E2B7D30F65"_s);
    return ns;
}

QUuid LegacyBackfillIdentity::factID(LegacySourceField field, const QString &sourceKey)
{
    // Two ids per row: the constant start of each field's name is put together once.
    static const std::array<QString, allLegacySourceFields.size()> prefixes = [] {
        // Indexed by the enum's number, so the fields must be numbered from 0 without gaps.
        std::array<QString, allLegacySourceFields.size()> texts;
        for (const LegacySourceField each : allLegacySourceFields)
            texts[size_t(each)] = u"legacy|"_s + enumRawValue(each) + u'|'
                + enumRawValue(legacyFactKind(each)) + u'|';
        return texts;
    }();
    return TagAssignmentIdentity::uuidV5(namespaceUuid(), prefixes[size_t(field)] + sourceKey);
}

QString LegacyBackfillIdentity::sourceLabel(const std::optional<QString> &collection,
                                            LegacySourceField field)
{
    // A table "Hunde" gives "Altdaten Hunde", and for the notes column "Altdaten Hunde (Notizen)".
    QString label = collection ? u"Altdaten "_s + *collection : u"Altdaten"_s;
    if (field == LegacySourceField::Notizen)
        label += u" (Notizen)"_s;
    return label;
}

QString LegacyBackfillIdentity::decisionPrefix()
{
    return u"stage7|"_s;
}

QString LegacyBackfillIdentity::decisionKey(LegacySourceField field, const QString &sourceKey)
{
    // Unlike the text behind factID(), this key leaves out the fact kind.
    return decisionPrefix() + enumRawValue(field) + u'|' + sourceKey;
}
