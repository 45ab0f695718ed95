#include "import/source/NotionCSVPairing.h"

#include "base/thread/OffThread.h"
#include "import/archive/CSVTable.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<NotionCSVPairing::Table>
NotionCSVPairing::firstFittingTable(const QList<const ZipArchive::Entry *> &csvFiles)
{
    for (const ZipArchive::Entry *file : csvFiles) {
        CSVTable::Records read;
        try {
            read = CSVTable::records(file->data());
        } catch (const CSVTable::Failure &) {
            continue; // a file that does not read simply does not fit
        }
        Table table;
        for (const QString &header : std::as_const(read.header)) {
            if (const auto field = LegacyFields::fromName(header))
                table.headerOf.insert(*field, header);
        }
        const bool complete = std::all_of(
            LegacyFields::required().cbegin(), LegacyFields::required().cend(),
            [&table](LegacyField field) { return table.headerOf.contains(field); });
        if (complete) {
            table.records = read.records;
            return table;
        }
    }
    return std::nullopt;
}

namespace {

/** The texts of the present fields in their composed form, an absent column as "". */
QStringList composedTexts(const LegacyValues &values, const QList<LegacyField> &fields)
{
    QStringList texts;
    texts.reserve(fields.size());
    for (const LegacyField field : fields)
        texts.append(values.value(field).value_or(QString()).normalized(QString::NormalizationForm_C));
    return texts;
}

/** The number of present fields whose texts are canonically equal. */
int score(const QStringList &row, const QStringList &record)
{
    int equal = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i] == record[i])
            ++equal;
    }
    return equal;
}

// A row is taken only by a record that agrees with it in all but `allowedMisses` fields, and
// only a record within `requiredLead - 1` of that best score can stop it: one agreeing in all
// but allowedMisses + requiredLead - 1 fields.
constexpr int allowedMisses = 3;
constexpr int requiredLead = 3;
constexpr int groupCount = allowedMisses + requiredLead;

/** CSV rows prepared side by side before they are paired in order. */
constexpr qsizetype rowsAtOnce = 1024;

/**
 * Finds the records whose scores can decide a row's pairing without scoring every record.
 * The fields are split into six groups; a record that misses at most five of the row's fields
 * agrees with it on every field of at least one group, so it shares that group's key with
 * the row. Records that share no key score too low to matter.
 */
class CandidateIndex
{
public:
    CandidateIndex(const QList<QStringList> &texts, qsizetype fieldCount)
        : m_groups(groups(texts, fieldCount)), m_seen(texts.size(), -1)
    {
        m_buckets.resize(m_groups.size());
        for (qsizetype record = 0; record < texts.size(); ++record) {
            for (size_t g = 0; g < m_groups.size(); ++g)
                m_buckets[g][key(texts[record], m_groups[g])].append(record);
        }
    }

    /** Free records sharing a group key with the row, in record order. */
    QList<qsizetype> candidates(const QStringList &row, qsizetype rowIndex, const QList<bool> &paired)
    {
        QList<qsizetype> found;
        for (size_t g = 0; g < m_groups.size(); ++g) {
            const auto bucket = m_buckets[g].constFind(key(row, m_groups[g]));
            if (bucket == m_buckets[g].cend())
                continue;
            for (const qsizetype record : *bucket) {
                if (!paired[record] && m_seen[record] != rowIndex) {
                    m_seen[record] = rowIndex;
                    found.append(record);
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    // Each group should single out few records: the fields with the most distinct texts are
    // spread over the groups first, then every other field joins the least selective group.
    // Any split gives the same pairs; only the work differs.
    static std::vector<QList<qsizetype>> groups(const QList<QStringList> &texts, qsizetype fieldCount)
    {
        std::vector<std::pair<qsizetype, qsizetype>> distinct; // (distinct texts, field)
        for (qsizetype field = 0; field < fieldCount; ++field) {
            QSet<QString> seen;
            for (const QStringList &record : texts)
                seen.insert(record[field]);
            distinct.emplace_back(seen.size(), field);
        }
        std::stable_sort(distinct.begin(), distinct.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<QList<qsizetype>> result(groupCount);
        std::vector<double> selectivity(groupCount, 0.0); // log of the distinct texts combined
        for (const auto &[count, field] : distinct) {
            const auto least = std::min_element(selectivity.begin(), selectivity.end());
            // Never zero, so that every group gets a field before any gets a second.
            *least += std::log(double(count) + 1.0);
            result[size_t(least - selectivity.begin())].append(field);
        }
        return result;
    }

    // Equal texts give equal keys; a key shared by unequal texts only adds a candidate.
    static size_t key(const QStringList &texts, const QList<qsizetype> &group)
    {
        size_t result = 0;
        for (const qsizetype field : group)
            result = qHash(texts[field], result);
        return result;
    }

    std::vector<QList<qsizetype>> m_groups;
    std::vector<QHash<size_t, QList<qsizetype>>> m_buckets;
    QList<qsizetype> m_seen;
};

} // namespace

std::optional<NotionCSVPairing::Counts>
NotionCSVPairing::pair(QList<ExportedRecord> &records,
                       const QList<const ZipArchive::Entry *> &csvFiles,
                       const QList<LegacyField> &presentFields)
{
    return pair(records, firstFittingTable(csvFiles), presentFields);
}

std::optional<NotionCSVPairing::Counts>
NotionCSVPairing::pair(QList<ExportedRecord> &records, const std::optional<Table> &table,
                       const QList<LegacyField> &presentFields)
{
    if (!table)
        return std::nullopt;

    Counts counts;
    QList<bool> paired(records.size(), false);

    // Exact pairs first, through the match key; only the rows left over are scored. The keys
    // are made on several cores, and the table is filled in record order.
    const ExportedRecord *const recordData = std::as_const(records).data();
    std::vector<QString> recordKeys(size_t(records.size()));
    OffThread::forEachIndex(records.size(), [&](qsizetype i) {
        recordKeys[size_t(i)] = recordData[i].html.matchKey();
    }, OffThread::wideLoopThreads());
    QHash<QString, QList<qsizetype>> byKey;
    byKey.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        byKey[recordKeys[size_t(i)]].append(i);
    recordKeys = {};

    // The rows are read in batches, so that they are never all held beside the records.
    struct Row
    {
        LegacyValues cells;
        QString key;
    };
    QList<LegacyValues> waiting;
    std::vector<std::optional<Row>> batch;
    const QList<CSVTable::Record> &tableRecords = table->records;
    for (qsizetype first = 0; first < tableRecords.size(); first += rowsAtOnce) {
        batch.assign(size_t(std::min(rowsAtOnce, tableRecords.size() - first)), std::nullopt);
        OffThread::forEachIndex(qsizetype(batch.size()), [&](qsizetype i) {
            const CSVTable::Record &record = tableRecords[first + i];
            LegacyValues cells;
            for (const LegacyField field : presentFields) {
                const auto header = table->headerOf.constFind(field);
                cells.set(field, header == table->headerOf.cend() ? QString() : record.value(*header));
            }
            if (!cells.isCompletelyEmpty()) {
                QString key = cells.matchKey();
                batch[size_t(i)].emplace(Row{std::move(cells), std::move(key)});
            }
        }, OffThread::wideLoopThreads());
        for (std::optional<Row> &row : batch) {
            if (!row)
                continue;
            ++counts.rowCount;
            const auto positions = byKey.find(row->key);
            if (positions == byKey.end() || positions->isEmpty()) {
                waiting.append(std::move(row->cells));
                continue;
            }
            const qsizetype position = positions->takeFirst();
            paired[position] = true;
            ExportedRecord &pairedRecord = records[position];
            // A row spelt exactly as the page shares the page's cells instead of keeping its own.
            pairedRecord.csv = row->cells.values() == pairedRecord.html.values() ? pairedRecord.html : row->cells;
            pairedRecord.csvMatch = CSVMatch::exact();
        }
    }

    if (waiting.isEmpty())
        return counts;
    // Only the rows left over are scored, and each only against the records it could pair with.
    QList<QStringList> recordTexts;
    recordTexts.reserve(records.size());
    for (const ExportedRecord &record : std::as_const(records))
        recordTexts.append(composedTexts(record.html, presentFields));
    CandidateIndex index(recordTexts, presentFields.size());
    const int needed = int(presentFields.size()) - allowedMisses;
    for (qsizetype w = 0; w < waiting.size(); ++w) {
        const LegacyValues &row = waiting[w];
        const QStringList rowTexts = composedTexts(row, presentFields);
        qsizetype best = -1;
        int bestScore = -1;
        int secondScore = -1;
        // Equal scores keep record order: the first of them is the best.
        for (const qsizetype i : index.candidates(rowTexts, w, paired)) {
            const int candidate = score(rowTexts, recordTexts[i]);
            if (candidate > bestScore) {
                secondScore = bestScore;
                bestScore = candidate;
                best = i;
            } else if (candidate > secondScore) {
                secondScore = candidate;
            }
        }
        const bool clearLead = secondScore < 0 || bestScore - requiredLead >= secondScore;
        if (best < 0 || bestScore < needed || !clearLead) {
            ++counts.unmatchedRows;
            continue;
        }
        paired[best] = true;
        records[best].csv = row;
        records[best].csvMatch = CSVMatch::approximate(row.differingFields(records[best].html));
    }
    return counts;
}
