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

/** Two old values are the same when these keys are. */
QString backfillValueKey(const QString &text)
{
    if (const std::optional<QString> key = LegacyName::matchKey(text))
        return *key;
    static const QRegularExpression blanks(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return text.toLower().split(blanks, Qt::SkipEmptyParts).join(u' ');
}

/** A number too short for a key groups only with its own spelling and matches nothing stored. */
QString backfillPhoneGroupKey(const QString &number)
{
    const QString key = LegacyPhone::matchKey(number);
    return key.isEmpty() ? u"#"_s + number.trimmed() : key;
}

std::optional<QString> backfillOldValue(const LegacySourceRow &row, LegacyFieldItem::Field field)
{
    if (!row.interpretation)
        return std::nullopt;
    if (field == LegacyFieldItem::Field::Breed) {
        const QString breed = row.interpretation->breed.value_or(QString()).trimmed();
        return breed.isEmpty() ? std::nullopt : std::optional(breed);
    }
    const QString &sex = row.interpretation->sex;
    return sex == u"male"_s || sex == u"female"_s ? std::optional(sex) : std::nullopt;
}

std::optional<QString> backfillTodayValue(const LegacyBackfillInput::Pet &pet, LegacyFieldItem::Field field)
{
    if (field == LegacyFieldItem::Field::Breed) {
        const QString breed = pet.breed.value_or(QString()).trimmed();
        return breed.isEmpty() ? std::nullopt : std::optional(breed);
    }
    if (pet.sex == PetSexValue::Male || pet.sex == PetSexValue::Female)
        return pet.sex.rawValue();
    return std::nullopt;
}

/** Ids by their upper-case text, so the lists come out the same on every run. */
QList<QUuid> backfillSortedIDs(const QList<QUuid> &ids)
{
    QList<std::pair<QString, QUuid>> keyed;
    keyed.reserve(ids.size());
    for (const QUuid &id : ids)
        keyed.append({uuidUpperText(id), id});
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QUuid> sorted;
    sorted.reserve(keyed.size());
    for (const auto &[text, id] : keyed)
        sorted.append(id);
    return sorted;
}

LegacyFieldOutcome backfillPetFieldOutcome(const BackfillEntries &entries,
                                           const std::optional<QString> &today)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const auto &[key, value] : entries) {
        const QString valueKey = backfillValueKey(value);
        if (seen.contains(valueKey))
            continue;
        seen.insert(valueKey);
        distinct.append(value);
    }
    if (today) {
        if (seen.contains(backfillValueKey(*today)))
            return LegacyFieldOutcome::alreadySame();
        return LegacyFieldOutcome::conflict(*today, distinct);
    }
    return distinct.size() == 1 ? LegacyFieldOutcome::safeFill(distinct.first())
                                : LegacyFieldOutcome::ambiguous(distinct);
}

LegacyFieldOutcome backfillPhoneOutcome(const QString &number, const QStringList &today)
{
    if (today.isEmpty())
        return LegacyFieldOutcome::safeFill(number);
    const QString key = LegacyPhone::matchKey(number);
    const bool same = std::any_of(today.cbegin(), today.cend(), [&](const QString &stored) {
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
    if (field == LegacyFieldItem::Field::Phone)
        return {};
    QList<LegacyFieldItem> unmatched;
    QHash<QUuid, BackfillEntries> byPet;
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const LegacySourceRow &row = rows.row(position);
        const std::optional<QString> value = backfillOldValue(row, field);
        if (!value)
            continue;
        const LegacyMatch &match = rows.match(position).match;
        if (!match.isUsable()) {
            if (row.resolution == SourceResolution::Imported)
                unmatched.append({field, row.petID, std::nullopt, {row.sourceKey},
                                  LegacyFieldOutcome::unmatched(match.reason)});
            continue;
        }
        byPet[*row.petID].append({row.sourceKey, *value});
    }

    QList<LegacyFieldItem> items;
    for (const QUuid &petID : backfillSortedIDs(byPet.keys())) {
        const auto pet = rows.input().pets.constFind(petID);
        if (pet == rows.input().pets.cend())
            continue;
        const BackfillEntries &entries = byPet[petID];
        QStringList keys;
        for (const auto &[key, value] : entries)
            keys.append(key);
        items.append({field, petID, pet->name, keys,
                      backfillPetFieldOutcome(entries, backfillTodayValue(*pet, field))});
    }
    return items + unmatched;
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
        if (row.resolution != SourceResolution::Imported || !row.interpretation
            || row.interpretation->phoneNumbers.isEmpty())
            continue;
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
            if (contact.kind == ContactKindValue::Phone)
                today.append(contact.rawValue);
        }
        const BackfillEntries &entries = byClient[clientID];
        QHash<QString, QStringList> keysByNumber;
        QList<std::pair<QString, QString>> firstOfKey;
        for (const auto &[sourceKey, number] : entries) {
            const QString groupKey = backfillPhoneGroupKey(number);
            if (!keysByNumber.contains(groupKey))
                firstOfKey.append({groupKey, number});
            keysByNumber[groupKey].append(sourceKey);
        }
        for (const auto &[groupKey, number] : firstOfKey)
            items.append({LegacyFieldItem::Field::Phone, clientID, std::nullopt, keysByNumber.value(groupKey),
                          backfillPhoneOutcome(number, today)});
    }
    return items + unmatched;
}
