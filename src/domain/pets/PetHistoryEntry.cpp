/*
 * Holds one history line and words its origin and caption in German. The caption joins the date,
 * the origin text and possibly the visit's status; the origin text in turn depends on whether the
 * source holds a fact or a visit's provenance.
 */
#include "domain/pets/PetHistoryEntry.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

const auto separator = u" \u00B7 "_s;

QString sourceSystemName(const QString &sourceSystem)
{
    if (sourceSystem == u"notion-html-export")
        return u"Altdaten-Import"_s;
    if (sourceSystem == u"korvanis-termine")
        return u"Terminübernahme"_s;
    // Unlisted systems are shown by their raw identifier.
    return sourceSystem;
}

} // namespace

PetHistoryEntry::Source PetHistoryEntry::Source::visit(std::optional<Provenance> provenance)
{
    return Source(std::move(provenance));
}

PetHistoryEntry::Source PetHistoryEntry::Source::fact(PetFactRecord fact)
{
    return Source(std::move(fact));
}

std::optional<Provenance> PetHistoryEntry::Source::provenance() const
{
    // The visit alternative is itself an optional, so an empty result may mean a fact or a visit
    // without provenance; isVisit tells them apart.
    if (const auto *provenance = std::get_if<std::optional<Provenance>>(&m_value))
        return *provenance;
    return std::nullopt;
}

PetHistoryEntry::PetHistoryEntry(QString id, std::optional<CalendarDate> date, QString text, Source source,
                                 std::optional<QUuid> visitID, std::optional<CalendarDate> visitDate,
                                 std::optional<VisitStatus> visitStatus, bool alsoInVisit)
    : m_id(std::move(id))
    , m_date(date)
    , m_text(std::move(text))
    , m_source(std::move(source))
    , m_visitID(visitID)
    , m_visitDate(visitDate)
    , m_visitStatus(std::move(visitStatus))
    , m_alsoInVisit(alsoInVisit)
{
}

QString PetHistoryEntry::sourceText() const
{
    if (const auto *fact = m_source.factRecord()) {
        QStringList parts{fact->provenanceDisplay()};
        if (fact->sourceLabel)
            parts.append(*fact->sourceLabel);
        if (m_alsoInVisit)
            parts.append(u"auch im Besuch notiert"_s);
        return parts.join(separator);
    }
    if (const auto provenance = m_source.provenance())
        return u"im Besuch"_s + separator + sourceSystemName(provenance->sourceSystem);
    return u"im Besuch erfasst"_s;
}

QString PetHistoryEntry::captionText() const
{
    // An undated entry from a completed visit without provenance reads "ohne Datum · im Besuch
    // erfasst".
    QStringList parts{m_date ? m_date->germanDisplay() : u"ohne Datum"_s, sourceText()};
    // An entry without a visit has no status and gets no status part.
    if (m_visitStatus && *m_visitStatus != VisitStatusValue::Completed)
        parts.append(u"Besuch "_s + m_visitStatus->germanLabel().toLower());
    return parts.join(separator);
}
