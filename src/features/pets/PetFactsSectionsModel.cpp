/*
 * Turns the facts of the feed and the visits from the card into rows, histories and note blocks
 * ready to show. makeViews() builds and caches the two history lists; behavior() and visitNotes()
 * only cut those caches to length, while factRows() and notes() are worked out from summary() on
 * demand. A failed read empties what depends on the facts, but the visit notes stay, as they come
 * from the visits alone. setVisits() and the toggles emit changed() after updating their state, so
 * a listener can read at once.
 */
#include "features/pets/PetFactsSectionsModel.h"

#include "domain/pets/PetHistory.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

const auto factsSectionsDot = u" \u00B7 "_s;

} // namespace

PetFactsSectionsModel::PetFactsSectionsModel(CRMRepository &repository, const QUuid &petID,
                                             QList<VisitRecord> visits, QObject *parent)
    : PetFactsFeed(repository, petID, parent), m_visits(std::move(visits))
{
    // A virtual call made while the base is being constructed cannot reach this class's
    // makeViews(), so the first views are built here, once m_visits is set.
    makeViews();
}

PetFactsSectionsModel::~PetFactsSectionsModel() = default;

// An equal list causes no rebuild and no signal, so repeated calls with the same visits are cheap.
// Otherwise the histories are rebuilt before changed() goes out; the other way round, listeners
// would read the old entries.
void PetFactsSectionsModel::setVisits(QList<VisitRecord> visits)
{
    if (visits == m_visits)
        return;
    m_visits = std::move(visits);
    makeViews();
    Q_EMIT changed();
}

QList<PetFactsSectionsModel::FactRow> PetFactsSectionsModel::factRows() const
{
    if (loadError())
        return {};
    return {factRow(PetFactKindValue::Weight, u"Gewicht"_s), factRow(PetFactKindValue::Age, u"Alter"_s),
            factRow(PetFactKindValue::Rabies, u"Tollwutimpfung (Angabe Kunde)"_s)};
}

PetFactsSectionsModel::FactRow PetFactsSectionsModel::factRow(const PetFactKind &kind,
                                                              const QString &title) const
{
    const PetFactSummary &facts = summary();
    FactRow row{kind, title, {}, false, std::nullopt, {}};
    if (const std::optional<PetFactRecord> current = facts.current(kind)) {
        row.hasCurrent = true;
        row.value = current->datedValueDisplay();
        QString caption = current->provenanceDisplay();
        if (current->sourceLabel)
            caption += factsSectionsDot + *current->sourceLabel;
        row.caption = caption;
    } else {
        row.value = kind == PetFactKindValue::Rabies ? u"Nicht angegeben"_s : u"Unbekannt"_s;
    }
    // Independent of the current value: a row reading "Unbekannt" can still carry proposals, and
    // several of one kind are all listed, in the order of proposed().
    for (const PetFactRecord &proposal : facts.proposed()) {
        if (proposal.kind == kind)
            row.proposals.append({proposal.id, u"Abweichung prüfen: "_s + proposal.datedValueDisplay()
                                                   + u" \u2013 "_s + proposal.provenanceDisplay()});
    }
    return row;
}

bool PetFactsSectionsModel::canShowHistory() const
{
    // The test is on all facts, not on the three rows, so the history can open while no row has a
    // current value.
    return !loadError() && !summary().facts.isEmpty();
}

QList<std::pair<QString, PetFactSheet>> PetFactsSectionsModel::recordChoices()
{
    return {{u"Gewicht"_s, PetFactSheet::record(PetFactKindValue::Weight)},
            {u"Alter"_s, PetFactSheet::record(PetFactKindValue::Age)},
            {u"Tollwutimpfung"_s, PetFactSheet::record(PetFactKindValue::Rabies)},
            {u"Verhalten beim Termin"_s, PetFactSheet::record(PetFactKindValue::Behavior)},
            {u"Notiz"_s, PetFactSheet::record(PetFactKindValue::Note)}};
}

void PetFactsSectionsModel::makeViews()
{
    // Made once per read or new visits, not each time a view asks.
    m_behavior = loadError() ? QList<PetHistoryEntry>()
                                     : PetHistory::behavior(summary().facts, m_visits);
    m_visitNotes = PetHistory::visitNotes(m_visits);
}

// Cuts one cached list for display, while total keeps the full size. With 6 entries, collapsed, it
// returns the first 5 and "Alle 6 Einträge anzeigen"; expanded, all 6 and "Weniger anzeigen". With
// exactly 5 nothing is cut and toggleText stays unset, whatever the flag says.
PetFactsSectionsModel::History PetFactsSectionsModel::shown(const QList<PetHistoryEntry> &all,
                                                            bool expanded, const QString &noun) const
{
    History history;
    history.total = int(all.size());
    history.expanded = expanded;
    const bool cut = all.size() > collapsedEntries;
    history.entries = cut && !expanded ? all.first(collapsedEntries) : all;
    if (cut)
        history.toggleText = expanded ? u"Weniger anzeigen"_s
                                      : u"Alle "_s + QString::number(all.size()) + u' ' + noun + u" anzeigen"_s;
    return history;
}

PetFactsSectionsModel::History PetFactsSectionsModel::behavior() const
{
    return shown(m_behavior, m_showsAllBehavior, u"Einträge"_s);
}

PetFactsSectionsModel::History PetFactsSectionsModel::visitNotes() const
{
    return shown(m_visitNotes, m_showsAllNotes, u"Notizen"_s);
}

void PetFactsSectionsModel::toggleAllBehavior()
{
    // Only the flag flips; the cached list stays, and the next behavior() call cuts it anew. New
    // visits do not reset the flag, so an expanded section stays expanded.
    m_showsAllBehavior = !m_showsAllBehavior;
    Q_EMIT changed();
}

void PetFactsSectionsModel::toggleAllNotes()
{
    m_showsAllNotes = !m_showsAllNotes;
    Q_EMIT changed();
}

QList<PetFactsSectionsModel::NoteBlock> PetFactsSectionsModel::notes() const
{
    QList<NoteBlock> blocks;
    if (loadError())
        return blocks;
    for (const PetFactRecord &fact : summary().notes()) {
        QStringList caption{fact.kind.germanLabel(), fact.provenanceDisplay()};
        if (fact.sourceLabel)
            caption.append(*fact.sourceLabel);
        // A fact without text gives a block with empty text instead of being dropped, and only a
        // booking source offers the copy.
        blocks.append({fact.id, fact.textValue.value_or(QString()), caption.join(factsSectionsDot),
                       fact.source == PetFactSourceValue::Booking});
    }
    return blocks;
}

QString PetFactsSectionsModel::factsHeader()
{
    return u"Angaben zum Tier"_s;
}

QString PetFactsSectionsModel::factsFooter()
{
    return u"Angaben aus Buchungen gelten zum Termin – kein Messdatum. Das Alter gilt zum "
           u"angegebenen Datum (nicht für heute) und wird nicht in ein Geburtsdatum umgerechnet; die "
           u"Tollwutangabe ist eine Angabe des Kunden, kein Impfnachweis."_s;
}

QString PetFactsSectionsModel::behaviorHeader()
{
    return u"Verhalten beim Termin"_s;
}

QString PetFactsSectionsModel::behaviorFooter()
{
    return u"Aus dem Feld „Verhalten“ jedes Besuchs und den erfassten Angaben (z. B. alte "
           u"Katzentabelle) – so wie notiert, keine Bewertung, keine Sperre. Ändern im jeweiligen "
           u"Besuch."_s;
}

QString PetFactsSectionsModel::visitNotesHeader()
{
    return u"Besuchsnotizen"_s;
}

QString PetFactsSectionsModel::visitNotesFooter()
{
    // Nothing in this class sorts: the order comes from PetHistory::visitNotes() and shown() keeps
    // it, so the collapsed list holds the newest five only while that function puts the newest
    // first.
    return u"Aus dem Feld „Besuchsnotiz“ jedes Besuchs, neueste zuerst. Ändern im jeweiligen "
           u"Besuch."_s;
}

QString PetFactsSectionsModel::notesHeader()
{
    return u"Hinweise aus Buchungen"_s;
}

QString PetFactsSectionsModel::behaviorEmptyText()
{
    return u"Keine Einträge."_s;
}

QString PetFactsSectionsModel::visitNotesEmptyText()
{
    return u"Keine Besuchsnotizen."_s;
}

QString PetFactsSectionsModel::notesEmptyText()
{
    return u"Keine Hinweise aus Buchungen."_s;
}

#include "moc_PetFactsSectionsModel.cpp"
