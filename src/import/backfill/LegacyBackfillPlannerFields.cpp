/*
 * Compares the breed, sex and phone values held in legacy rows with what is stored today and turns
 * each comparison into a field item with an outcome. Pet values are grouped by matched pet and
 * yield one item per pet, while phone numbers are grouped by client and then by number, yielding
 * one item per distinct number. The public overloads wrap the raw rows in LegacyBackfillRows and
 * hand over to the private ones, so one prepared set of rows can serve several fields. Compared
 * items come first, ordered by id text, and unmatched rows follow in row order.
 */
#include "import/backfill/LegacyBackfillPlanner.h"

#include "base/text/UuidText.h"
#include "import/backfill/LegacyBackfillRows.h"
#include "import/legacy/LegacyName.h"
#include "import/legacy/LegacyPhone.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using BackfillEntries = QList<std::pair<QString, QString>>;

/**
 * Two old values are the same when these keys are. Breeds and sexes repeat over thousands of
 * rows, so each spelling is folded once per comparison.
 */
class BackfillValueKeys
{
public:
    QString of(const QString &text)
    {
        // Returns a copy, so a later insert that rehashes the table cannot invalidate a key the
        // caller still holds.
        const auto known = m_keys.constFind(text);
        if (known != m_keys.cend())
            return *known;
        return *m_keys.insert(text, fold(text));
    }

private:
    static QString fold(const QString &text)
    {
        // The name key wins when there is one; otherwise the text is lower-cased and its blanks
        // are collapsed, so " Mix  Klein " becomes "mix klein".
        if (const std::optional<QString> key = LegacyName::matchKey(text))
            return *key;
        // The Unicode option lets \s also match blanks such as the non-breaking space, which would
        // otherwise keep two equal-looking values apart.
        static const QRegularExpression blanks(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
        return text.toLower().split(blanks, Qt::SkipEmptyParts).join(u' ');
    }

    QHash<QString, QString> m_keys;
};

/** A number too short for a key groups only with its own spelling and matches nothing stored. */
QString backfillPhoneGroupKey(const QString &number)
{
    const QString key = LegacyPhone::matchKey(number);
    // The "#" prefix keeps keyless numbers from all sharing the empty key, which would merge
    // unrelated numbers into one group.
    return key.isEmpty() ? u"#"_s + number.trimmed() : key;
}

// An empty result takes the row out of the comparison altogether, so it yields neither a compared
// nor an unmatched item. Every field other than Breed is read as sex.
std::optional<QString> backfillOldValue(const LegacySourceRow &row, LegacyFieldItem::Field field)
{
    if (!row.interpretation)
        return std::nullopt;
    if (field == LegacyFieldItem::Field::Breed) {
        const QString breed = row.interpretation->breed.value_or(QString()).trimmed();
        return breed.isEmpty() ? std::nullopt : std::optional(breed);
    }
    const QString &sex = row.interpretation->sex;
    // The comparison is exact and case-sensitive; any other text counts as no old value.
    return sex == u"male"_s || sex == u"female"_s ? std::optional(sex) : std::nullopt;
}

std::optional<QString> backfillTodayValue(const LegacyBackfillInput::Pet &pet, LegacyFieldItem::Field field)
{
    if (field == LegacyFieldItem::Field::Breed) {
        const QString breed = pet.breed.value_or(QString()).trimmed();
        return breed.isEmpty() ? std::nullopt : std::optional(breed);
    }
    // Made once instead of for every pet.
    static const QString male = enumRawValue(PetSexValue::Male);
    static const QString female = enumRawValue(PetSexValue::Female);
    if (pet.sex == PetSexValue::Male)
        return male;
    if (pet.sex == PetSexValue::Female)
        return female;
    // Any other stored sex counts as nothing stored, so an old value may fill it.
    return std::nullopt;
}

/** Ids in the order of their upper-case texts, so the lists come out the same on every run. */
QList<QUuid> backfillSortedIDs(QList<QUuid> ids)
{
    std::sort(ids.begin(), ids.end(), uuidTextLess);
    return ids;
}

/**
 * Distinct old values, the first wording of each key, against today's value; `distinctKeys`
 * holds their keys in the same order. The same text has the same key, so only differing texts
 * are folded.
 */
LegacyFieldOutcome backfillPetFieldOutcome(const QStringList &distinct, const QStringList &distinctKeys,
                                           const std::optional<QString> &today, BackfillValueKeys &keys)
{
    // One agreeing old value is enough: with "Pudel" and "Mops" in the rows and "Mops" stored, the
    // outcome is already same, and "Pudel" raises no conflict.
    if (today) {
        if (distinct.contains(*today))
            return LegacyFieldOutcome::alreadySame();
        const QString todayKey = keys.of(*today);
        if (distinctKeys.contains(todayKey))
            return LegacyFieldOutcome::alreadySame();
        return LegacyFieldOutcome::conflict(*today, distinct);
    }
    // Expects at least one old value, which the caller ensures by passing only non-empty groups.
    return distinct.size() == 1 ? LegacyFieldOutcome::safeFill(distinct.first())
                                : LegacyFieldOutcome::ambiguous(distinct);
}

LegacyFieldOutcome backfillPhoneOutcome(const QString &number, const QStringList &today)
{
    // Each number is judged alone, so two different old numbers for a client without a stored
    // phone give two safe fills.
    if (today.isEmpty())
        return LegacyFieldOutcome::safeFill(number);
    const QString key = LegacyPhone::matchKey(number);
    const bool same = std::any_of(today.cbegin(), today.cend(), [&](const QString &stored) {
        // Without the empty check, two numbers that both lack a key would compare as equal.
        return (!key.isEmpty() && LegacyPhone::matchKey(stored) == key)
            || LegacyPhone::looselyEqual(stored, number);
    });
    return same ? LegacyFieldOutcome::alreadySame()
                : LegacyFieldOutcome::conflict(today.join(u", "_s), {number});
}

} // namespace

QList<LegacyFieldItem> LegacyBackfillPlanner::petFields(const QList<LegacySourceRow> &rows,
                                                        const LegacyBackfillInput &input,
                                                        LegacyFieldItem::Field field)
{
    return petFields(LegacyBackfillRows(rows, input, false), field);
}

QList<LegacyFieldItem> LegacyBackfillPlanner::petFields(const LegacyBackfillRows &rows,
                                                        LegacyFieldItem::Field field)
{
    // Must come first, because backfillOldValue would otherwise treat Phone as sex.
    if (field == LegacyFieldItem::Field::Phone)
        return {};
    QList<LegacyFieldItem> unmatched;
    // (pet, old value, source key) in row order, then grouped by pet through one stable sort
    // instead of a list per pet.
    struct Entry
    {
        QUuid petID;
        // May be null; the grouping loop below then leaves the pet out.
        const LegacyBackfillInput::Pet *pet;
        QString value;
        // Points into the rows, which must outlive the entries.
        const QString *sourceKey;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(rows.size()));
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const LegacySourceRow &row = rows.row(position);
        std::optional<QString> value = backfillOldValue(row, field);
        if (!value)
            continue;
        const LegacyMatch &match = rows.match(position).match;
        if (!match.isUsable()) {
            // Rows that were not imported drop out silently when their match is unusable, but
            // still take part below when it is usable.
            if (row.resolution == SourceResolution::Imported)
                unmatched.append({field, row.petID, std::nullopt, {row.sourceKey},
                                  LegacyFieldOutcome::unmatched(match.reason)});
            continue;
        }
        // Relies on a usable match implying that the row has a pet id.
        entries.push_back({*row.petID, rows.pet(position), std::move(*value), &row.sourceKey});
    }
    // Stability keeps row order within a pet, which decides the wording shown for a key and the
    // order of the source keys.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return uuidTextLess(a.petID, b.petID); });

    QList<LegacyFieldItem> items;
    items.reserve(qsizetype(entries.size()) + unmatched.size());
    // Shared by all pets, so a breed seen on many of them is folded once.
    BackfillValueKeys valueKeys;
    for (auto first = entries.cbegin(); first != entries.cend();) {
        auto last = first;
        while (last != entries.cend() && last->petID == first->petID)
            ++last;
        if (const LegacyBackfillInput::Pet *pet = first->pet) {
            QStringList keys;
            keys.reserve(last - first);
            QStringList distinct;
            QStringList distinctKeys;
            for (auto entry = first; entry != last; ++entry) {
                // Added before the duplicate checks, so a row repeating a known value is still
                // listed as a source: male, female, male gives three source keys but two distinct
                // values.
                keys.append(*entry->sourceKey);
                if (distinct.contains(entry->value))
                    continue;
                QString valueKey = valueKeys.of(entry->value);
                if (distinctKeys.contains(valueKey))
                    continue;
                distinct.append(entry->value);
                distinctKeys.append(std::move(valueKey));
            }
            items.append({field, first->petID, pet->name, std::move(keys),
                          backfillPetFieldOutcome(distinct, distinctKeys, backfillTodayValue(*pet, field),
                                                  valueKeys)});
        }
        first = last;
    }
    items.append(unmatched);
    return items;
}

QList<LegacyFieldItem> LegacyBackfillPlanner::phoneFields(
    const QList<LegacySourceRow> &rows,
    const QHash<QUuid, QList<LegacyBackfillInput::Contact>> &contactsByClient)
{
    // Phone numbers need no match; an empty input spares matching the rows.
    const LegacyBackfillInput noRecords;
    return phoneFields(LegacyBackfillRows(rows, noRecords, false), contactsByClient);
}

QList<LegacyFieldItem> LegacyBackfillPlanner::phoneFields(
    const LegacyBackfillRows &rows,
    const QHash<QUuid, QList<LegacyBackfillInput::Contact>> &contactsByClient)
{
    QList<LegacyFieldItem> unmatched;
    QHash<QUuid, BackfillEntries> byClient;
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const LegacySourceRow &row = rows.row(position);
        // Unlike the pet fields, only imported rows count here.
        if (row.resolution != SourceResolution::Imported || !row.interpretation
            || row.interpretation->phoneNumbers.isEmpty())
            continue;
        // A client listed with no contacts still counts as present and leads to a safe fill. An
        // absent client gives one unmatched item per row, however many numbers the row holds.
        if (row.clientID && contactsByClient.contains(*row.clientID)) {
            for (const QString &number : row.interpretation->phoneNumbers)
                byClient[*row.clientID].append({row.sourceKey, number});
        } else {
            unmatched.append({LegacyFieldItem::Field::Phone, row.clientID, std::nullopt,
                              {row.sourceKey}, LegacyFieldOutcome::unmatched(u"Kunde nicht vorhanden"_s)});
        }
    }

    QList<LegacyFieldItem> items;
    for (const QUuid &clientID : backfillSortedIDs(byClient.keys())) {
        QStringList today;
        for (const LegacyBackfillInput::Contact &contact : contactsByClient.value(clientID)) {
            // Other contact kinds are ignored, so a client with only those is treated as having no
            // phone.
            if (contact.kind == ContactKindValue::Phone)
                today.append(contact.rawValue);
        }
        const BackfillEntries &entries = byClient[clientID];
        QHash<QString, QStringList> keysByNumber;
        // Keeps the groups in order of first appearance with their first spelling, since iterating
        // the hash would give no dependable order.
        QList<std::pair<QString, QString>> firstOfKey;
        for (const auto &[sourceKey, number] : entries) {
            const QString groupKey = backfillPhoneGroupKey(number);
            if (!keysByNumber.contains(groupKey))
                firstOfKey.append({groupKey, number});
            keysByNumber[groupKey].append(sourceKey);
        }
        // Every number is checked against all stored phones: if a row holds one stored number and
        // one unrelated number, the first is already same and the second a conflict.
        for (const auto &[groupKey, number] : firstOfKey)
            items.append({LegacyFieldItem::Field::Phone, clientID, std::nullopt, keysByNumber.value(groupKey),
                          backfillPhoneOutcome(number, today)});
    }
    items.append(unmatched);
    return items;
}
