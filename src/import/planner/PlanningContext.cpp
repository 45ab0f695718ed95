/*
 * Gives the planning steps their common tools: raising a question and carrying out its answer,
 * ordering records, describing records and groups in German, picking the most frequent value and
 * counting visits. A question goes through addDispute, which returns the answer in force; apply
 * then turns an owner answer into changes to the groups or a defer reason on the records. Records
 * are passed around as positions in `prepared`, so that list must keep its order once indexes have
 * been handed out. Groups are shared pointers, so a change made through a candidate list also
 * shows in `groups`.
 */
#include "import/planner/PlanningContext.h"

#include "base/text/OrderedUnique.h"
#include "domain/legacy/LegacyField.h"
#include "domain/legacy/LegacyValues.h"
#include "domain/values/DisplayText.h"
#include "domain/visits/VisitFields.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int planningContextFragmentLength = 140;

// An absent field and one holding only whitespace both come back empty, so callers need a single
// isEmpty() test.
QString planningTrimmed(const LegacyValues &values, LegacyField field)
{
    return values.value(field).value_or(QString()).trimmed();
}

/** The first `count` user-perceived characters, so a cut never splits one. */
QString planningCutToCharacters(const QString &text, int count, bool *wasCut)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count) {
            // A text of exactly `count` characters ends at its own end and is not reported as cut,
            // so it gets no ellipsis.
            const qsizetype end = finder.position();
            *wasCut = end < text.size();
            return text.left(end);
        }
    }
    *wasCut = false;
    return text;
}

/** Up to this many values mostCommon counts by scanning. */
constexpr qsizetype planningScannedValues = 16;

// Hash iteration has no useful order, so the last position is kept to settle ties. For a, b, b, a
// both values count 2, with last positions 3 and 2, and a wins.
std::optional<QString> planningMostCommonByTally(const QStringList &values)
{
    QHash<QString, std::pair<int, qsizetype>> tally; // count, last position
    for (qsizetype i = 0; i < values.size(); ++i) {
        auto &entry = tally[values[i]];
        ++entry.first;
        entry.second = i;
    }
    std::optional<QString> best;
    std::pair<int, qsizetype> bestTally{0, -1};
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        if (it->first > bestTally.first || (it->first == bestTally.first && it->second > bestTally.second)) {
            best = it.key();
            bestTally = *it;
        }
    }
    return best;
}

// Day and month are padded to two digits, the year is not: 5 March 2024 becomes "05.03.2024".
QString planningDayText(const CalendarDate &date)
{
    const auto twoDigits = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' + QString::number(date.year());
}

} // namespace

// The first three members are references, so the arguments must outlive the context. In the
// initializer the inner names mean the parameters, so it is the passed makeID that is moved from.
PlanningContext::PlanningContext(const ParsedExport &exportData, const ImportBaseline &baseline,
                                 const ImportDecisions &decisions, IDMaker makeID)
    : exportData(exportData)
    , baseline(baseline)
    , decisions(decisions)
    , makeID(std::move(makeID))
{
}

QString PlanningContext::sourceNamespace() const
{
    // The fallback applies only when the id is absent; an empty id that is present is used as it
    // is.
    return exportData.spaceID.value_or(u"unknown-space"_s);
}

// Page "p1" of an export without a space id gives "notion:unknown-space:p1". Ids derived from
// source keys, as by ImportPlan::remarkSectionID, change if this format does.
QString PlanningContext::sourceKey(const QString &pageID) const
{
    return u"notion:"_s + sourceNamespace() + u':' + pageID;
}

QString PlanningContext::answerInForce(const QString &id, const QList<ImportDispute::Option> &options,
                                       const QString &suggested) const
{
    const auto stored = decisions.choices.constFind(id);
    if (stored == decisions.choices.cend())
        return suggested;
    // A stored answer may name an option this run no longer offers, such as a group whose ref has
    // changed; it then gives way to the suggestion. The suggestion itself is not checked against
    // the options.
    const bool offered = std::any_of(options.cbegin(), options.cend(),
                                     [&](const ImportDispute::Option &option) { return option.id == *stored; });
    return offered ? *stored : suggested;
}

QString PlanningContext::addDispute(const QString &id, ImportDispute::Kind kind, const QStringList &details,
                                    const QList<ImportDispute::Option> &options, const QString &suggested,
                                    const QList<int> &records)
{
    const QString chosen = answerInForce(id, options, suggested);
    disputes.append(ImportDispute{id, kind, details, options, suggested, chosen});
    // A record can be part of several disputes and collects the id of each, so its keys are
    // appended and not replaced.
    for (const int record : records)
        prepared[record].decisionKeys.append(id);
    return chosen;
}

void PlanningContext::apply(const QString &choice, const QList<int> &records,
                            const QList<std::shared_ptr<OwnerGroup>> &candidates, const QString &deferReason)
{
    // When no candidate has the named ref, control falls through the other choices to the end, and
    // the records are deferred instead of lost.
    if (choice.startsWith(u"assign:"_s)) {
        for (const auto &candidate : candidates) {
            if (u"assign:"_s + candidate->ref != choice)
                continue;
            candidate->members.append(records);
            // The added records may be older than those already in the group, so the date order is
            // restored.
            candidate->members = inDateOrder(candidate->members);
            return;
        }
    }
    if (choice == u"separate"_s && !records.isEmpty()) {
        // The first record names the new group, so the order in which the caller passes the
        // records decides its ref. That ref is what a later "assign:" choice is compared with, and
        // the members keep the given order.
        groups.append(std::make_shared<OwnerGroup>(
            OwnerGroup{u"page:"_s + prepared[records.first()].record.pageID, std::nullopt, records, std::nullopt}));
        return;
    }
    if (choice == u"separateEach"_s) {
        for (const int record : records) {
            groups.append(std::make_shared<OwnerGroup>(
                OwnerGroup{u"page:"_s + prepared[record].record.pageID, std::nullopt, {record}, std::nullopt}));
        }
        return;
    }
    // Reached by every choice not carried out above; a reason set earlier on a record is
    // overwritten.
    for (const int record : records)
        prepared[record].deferReason = deferReason;
}

QList<int> PlanningContext::inDateOrder(QList<int> records) const
{
    // An absent date compares below any present one, which puts undated records first. Equal dates
    // keep the order they came in, so the result still depends on the input there.
    std::stable_sort(records.begin(), records.end(),
                     [this](int a, int b) { return prepared[a].date < prepared[b].date; });
    return records;
}

QList<int> PlanningContext::inDateAndPageOrder(QList<int> records) const
{
    std::stable_sort(records.begin(), records.end(), [this](int a, int b) {
        const auto &dateA = prepared[a].date;
        const auto &dateB = prepared[b].date;
        if (dateA != dateB)
            return dateA < dateB;
        // The page id settles equal dates, so the same records come out in the same order however
        // they were passed in.
        return prepared[a].record.pageID < prepared[b].record.pageID;
    });
    return records;
}

// A record with pet "Minka" and breed "Perser" but no owner, contact, known sex or date reads
// "(kein Besitzer) · Minka (Perser) · ohne Datum". The other contact text is shown only when there
// is no phone number.
QString PlanningContext::describe(int index) const
{
    // Written piece by piece instead of joined from lists: every record a question shows is described.
    const Prepared &record = prepared[index];
    QString text;
    text.reserve(128); // room for most descriptions, so appending seldom reallocates
    text += record.ownerName.value_or(u"(kein Besitzer)"_s);
    if (!record.phoneNumbers.isEmpty())
        text += u" · "_s + record.phoneNumbers.join(u", "_s);
    else if (record.otherContact)
        text += u" · Tel: „"_s + *record.otherContact + u"“"_s;

    text += u" · "_s + record.petName.value_or(u"(ohne Namen)"_s);
    const bool knownSex = record.sex != PetSex(PetSexValue::Unknown);
    if (record.breed.breed || knownSex) {
        text += u" ("_s;
        if (record.breed.breed)
            text += *record.breed.breed;
        if (record.breed.breed && knownSex)
            text += u", "_s;
        if (knownSex)
            text += record.sex.germanLabel();
        text += u')';
    }

    text += u" · "_s + (record.date ? planningDayText(*record.date) : u"ohne Datum"_s);
    return text;
}

// Null means either that the group has no anchor or that the anchored id is not among the known
// clients. The pointer leads into knownClients and must not be kept across changes to that map.
const KnownClient *PlanningContext::anchoredKnownClient(const OwnerGroup &group) const
{
    if (!group.anchorClientID)
        return nullptr;
    const auto known = knownClients.constFind(*group.anchorClientID);
    return known == knownClients.cend() ? nullptr : &*known;
}

QString PlanningContext::describeGroup(const OwnerGroup &group) const
{
    // Names, numbers and pets are collected in visit order, so the repeats dropped below leave
    // each at its earliest mention.
    const QList<int> members = inDateOrder(group.members);
    QStringList names;
    QStringList phones;
    QStringList petNames;
    for (const int member : members) {
        const Prepared &record = prepared[member];
        if (record.ownerName)
            names.append(*record.ownerName);
        phones.append(record.phoneNumbers);
        petNames.append(record.petName.value_or(u"(ohne Namen)"_s));
    }
    names = orderedUnique(names);
    phones = orderedUnique(phones);
    petNames = orderedUnique(petNames);

    if (const KnownClient *known = anchoredKnownClient(group)) {
        // Names from the records take precedence; the stored names stand in only when no record
        // has one. Numbers are combined instead, those of the records first.
        QString text = (names.isEmpty() ? orderedUnique(known->names) : names).join(u" / "_s);
        text += u" [vorhandener Kunde]"_s;
        const QStringList allPhones = orderedUnique(phones + known->phoneNumbers);
        text += u" · "_s + (allPhones.isEmpty() ? u"ohne Telefon"_s : allPhones.join(u", "_s));
        QStringList storedPets;
        for (const qsizetype position : m_knownPetsByClient.value(known->id)) {
            const KnownPet &pet = knownPets[position];
            storedPets.append(pet.name + u" ("_s + pet.species.germanLabel() + u')');
        }
        // Stored pets carry their species and record pets do not, so the two lists are not merged:
        // a pet found in both is shown once plain and once with its species.
        text += u" · "_s + (petNames + orderedUnique(storedPets)).join(u", "_s);
        if (!members.isEmpty())
            text += u" · "_s + QString::number(members.size()) + u" neue Besuche"_s;
        return text;
    }

    // Also used for a group whose anchored client is not known, which is then described from its
    // records alone.
    QString text = names.isEmpty() ? u"(kein Besitzer)"_s : names.join(u" / "_s);
    if (!phones.isEmpty())
        text += u" · "_s + phones.join(u", "_s);
    text += u" · "_s + petNames.join(u", "_s);
    text += u" · "_s + QString::number(members.size()) + (members.size() == 1 ? u" Besuch"_s : u" Besuche"_s);
    return text;
}

QSet<QString> PlanningContext::phoneKeys(const OwnerGroup &group) const
{
    QSet<QString> keys;
    for (const int member : group.members)
        keys.unite(prepared[member].phoneKeys);
    // Adding the stored client's keys lets an anchored group be matched by phone even while it has
    // no members.
    if (const KnownClient *known = anchoredKnownClient(group))
        keys.unite(known->phoneKeys);
    return keys;
}

std::optional<QString> PlanningContext::mostCommon(const QStringList &values)
{
    // Most lists are one pet's or client's few records: counting by scanning them is cheaper
    // than building a hash, which longer lists still take so the cost stays linear.
    if (values.size() > planningScannedValues)
        return planningMostCommonByTally(values);
    // Each value is weighed at its last occurrence, so among equal counts the later one wins.
    std::optional<QString> best;
    qsizetype bestCount = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values.indexOf(values[i], i + 1) != -1)
            continue;
        const qsizetype count = values.count(values[i]);
        // With a, b both values count 1 and the >= lets b replace a. planningMostCommonByTally
        // must settle ties the same way, or the answer would change with list length alone. An
        // empty list never gets here and leaves the result absent.
        if (count >= bestCount) {
            best = values[i];
            bestCount = count;
        }
    }
    return best;
}

// Unknown values do not vote: one male among five unknown gives male. When male and female are
// level the last value decides, and that can be unknown, as in male, female, unknown.
PetSex PlanningContext::mostCommonSex(const QList<PetSex> &values)
{
    if (values.isEmpty())
        return PetSexValue::Unknown;
    const auto male = std::count(values.cbegin(), values.cend(), PetSex(PetSexValue::Male));
    const auto female = std::count(values.cbegin(), values.cend(), PetSex(PetSexValue::Female));
    if (male > female)
        return PetSexValue::Male;
    if (female > male)
        return PetSexValue::Female;
    return values.last();
}

QString PlanningContext::keptUnknownNote(const std::optional<QString> &petName, const QString &origin,
                                         const QString &hint)
{
    // The brackets belong to the origin and vanish with it: origin "Seite 3" and hint "Hund" give
    // " (Seite 3): Hund widerspricht", an empty origin just ": Hund widerspricht".
    const QString from = origin.isEmpty() ? QString() : u" ("_s + origin + u')';
    return u"Tier „"_s + DisplayText::petName(petName) + u"“"_s + from + u": "_s + hint
           + u" widerspricht der Tierart der Quelle – Art bleibt „Unbekannt“."_s;
}

QString PlanningContext::contextFragment(const LegacyValues &values)
{
    QStringList parts;
    if (const QString status = planningTrimmed(values, LegacyField::SourceStatus); !status.isEmpty())
        parts.append(u"Status (Quelle): "_s + status);
    if (const QString service = planningTrimmed(values, LegacyField::Service); !service.isEmpty())
        parts.append(u"Tätigkeit: „"_s + service + u"“"_s);
    if (const QString amount = planningTrimmed(values, LegacyField::Amount); !amount.isEmpty())
        parts.append(u"Betrag: „"_s + amount + u"“"_s);

    // The character field is quoted only when the notes are blank; the field actually used also
    // supplies the label below.
    LegacyField noteField = LegacyField::Notes;
    QString note = planningTrimmed(values, LegacyField::Notes);
    if (note.isEmpty()) {
        noteField = LegacyField::Character;
        note = planningTrimmed(values, LegacyField::Character);
    }
    if (!note.isEmpty()) {
        // Keeps the fragment on one line. Each break becomes one space before the text is
        // measured, so the cut counts what is really shown.
        note.replace(u'\n', u' ');
        bool wasCut = false;
        note = planningCutToCharacters(note, planningContextFragmentLength, &wasCut);
        if (wasCut)
            note += u"…"_s;
        parts.append(LegacyFields::name(noteField) + u": „"_s + note + u"“"_s);
    }
    // The leading separator is part of the result, so callers can append it unconditionally
    // without leaving a stray dot when there is nothing to say.
    return parts.isEmpty() ? QString() : u" · "_s + parts.join(u" · "_s);
}

// Each call adds one to exactly one counter for amount, payment, tip, duration and status, so the
// counters of each topic sum to the number of calls. It therefore has to run once per visit.
void PlanningContext::countVisit(const VisitFields &fields, const Prepared &record)
{
    ++(fields.amountCents ? summary.amountsExact : summary.amountsUnknown);
    // A missing payment method and one that known() does not recognise both end up absent here and
    // count as unknown.
    const auto method = fields.paymentMethod ? fields.paymentMethod->known() : std::nullopt;
    if (method == PaymentMethodValue::Cash)
        ++summary.paymentCash;
    else if (method == PaymentMethodValue::Card)
        ++summary.paymentCard;
    else if (method == PaymentMethodValue::Paypal)
        ++summary.paymentPayPal;
    else
        ++summary.paymentUnknown;
    ++(fields.tipCents ? summary.tipsExact : summary.tipsUnknown);
    ++(fields.durationMinutes ? summary.durationsExact : summary.durationsNotExact);
    const auto status = fields.status.known();
    // Any status other than completed or cancelled, including one that is not recognised, counts
    // as needing review.
    if (status == VisitStatusValue::Completed)
        ++summary.statusCompleted;
    else if (status == VisitStatusValue::Cancelled)
        ++summary.statusCancelled;
    else
        ++summary.statusNeedsReview;
    if (record.breed.weightText)
        ++summary.weightsSeparated;
}
