#include "import/source/NotionExportReader.h"

#include "base/app/AppIdentity.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonWriter.h"
#include "base/text/UnicodeText.h"
#include "import/archive/CSVTable.h"
#include "import/archive/HTMLDocument.h"
#include "import/archive/SHA256.h"
#include "import/source/NotionCSVPairing.h"

#include <QtCore/QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString noPageIDWarning =
    u"Eine Zeile der Übersicht hat keine Seiten-ID und wurde nicht übernommen."_s;
const QString severalSpacesWarning = u"Die Übersicht enthält mehrere Arbeitsbereichs-IDs."_s;
const QString duplicateRowWarning =
    u"Eine Seiten-ID kommt in der Übersicht doppelt vor; der zweite Eintrag wurde ignoriert."_s;
const QString missingPageWarning =
    u"Zu einer Zeile der Übersicht fehlt die eigene Seite; die Werte der Übersicht wurden verwendet."_s;
const QString extraPageWarning =
    u"Eine Seite mit Inhalt fehlt in der Übersicht; sie wurde trotzdem gelesen."_s;

// Pages and fingerprints do not depend on each other; a few cores read a large export in a
// fraction of the time. The fingerprint of the file takes one more core meanwhile.
constexpr unsigned maxReadingThreads = 4;

/**
 * Calls work(i) for every i below count on up to maxReadingThreads threads, the calling one
 * among them, each taking the next index when it is free. When calls throw, the exception of
 * the lowest index is thrown after every thread has finished, as a loop in order would throw it.
 */
template <typename Work>
void forEachIndexOnSeveralThreads(qsizetype count, const Work &work)
{
    const qsizetype threads =
        std::min<qsizetype>({count, maxReadingThreads, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<qsizetype> next = 0;
    std::mutex failureLock;
    qsizetype failedIndex = count;
    std::exception_ptr failure;
    const auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (i < failedIndex) {
                    failedIndex = i;
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error &) {
            break; // fewer threads do the same work
        }
    }
    drain();
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

/** What a record page holds, read at once so that its tree need not be kept. */
struct PageContent
{
    QString path;
    /** Lower case. */
    QString pageID;
    /** The title as "Name", then every property row naming a column, in page order. */
    QList<std::pair<LegacyField, QString>> cells;
    std::optional<QString> dateISO;
    std::optional<QString> body;
};

struct OverviewRow
{
    QString pageID;
    LegacyValues values;
    std::optional<QString> dateISO;
};

struct RecordPage
{
    QString path;
    LegacyValues values;
    std::optional<QString> dateISO;
    std::optional<QString> body;
};

// Ids are compared as Unicode text; the composed lower-case form serves as the key.
QString idKey(const QString &raw)
{
    return raw.toLower().normalized(QString::NormalizationForm_C);
}

HTMLElement::Predicate named(const QString &name)
{
    return [name](const HTMLElement &element) { return element.name() == name; };
}

HTMLElement::Predicate namedWithClass(const QString &name, const QString &className)
{
    return [name, className](const HTMLElement &element) {
        return element.name() == name && element.hasClass(className);
    };
}

QList<const HTMLElement *> childrenNamed(const HTMLElement &parent, const QString &name)
{
    QList<const HTMLElement *> result;
    for (const HTMLElement *child : parent.childElements()) {
        if (child->name() == name)
            result.append(child);
    }
    return result;
}

// The machine-readable date of a date cell.
std::optional<QString> dateOf(const HTMLElement &cell)
{
    const HTMLElement *time = cell.first(named(u"time"_s));
    return time ? (*time)[u"datetime"_s] : std::nullopt;
}

LegacyValues emptyValues(const QList<LegacyField> &fields)
{
    return LegacyValues::fromFields({}, fields);
}

std::optional<PageContent> readPageContent(const QString &path, const HTMLElement &root)
{
    const HTMLElement *article = root.first(named(u"article"_s));
    const QString id = article ? (*article)[u"id"_s].value_or(QString()) : QString();
    if (id.isEmpty())
        return std::nullopt;
    PageContent page{path, idKey(id), {}, std::nullopt, std::nullopt};
    const HTMLElement *title = article->first(namedWithClass(u"h1"_s, u"page-title"_s));
    page.cells.append({LegacyField::Name, title ? title->text() : QString()});
    if (const HTMLElement *properties = article->first(namedWithClass(u"table"_s, u"properties"_s))) {
        for (const HTMLElement *tr : properties->elements(u"tr"_s)) {
            const QList<const HTMLElement *> th = childrenNamed(*tr, u"th"_s);
            const QList<const HTMLElement *> td = childrenNamed(*tr, u"td"_s);
            if (th.isEmpty() || td.isEmpty())
                continue;
            const auto field = LegacyFields::fromName(th.front()->text().trimmed());
            if (!field)
                continue;
            page.cells.append({*field, td.front()->text()});
            if (*field == LegacyField::Date)
                page.dateISO = dateOf(*td.front());
        }
    }
    if (const HTMLElement *body = article->first(namedWithClass(u"div"_s, u"page-body"_s))) {
        QString text = body->text();
        if (!text.trimmed().isEmpty())
            page.body = std::move(text);
    }
    return page;
}

class Reading
{
public:
    explicit Reading(const QList<ZipArchive::Entry> &entries);
    ParsedExport result();

private:
    void readPages(const QList<ZipArchive::Entry> &entries);
    void readHeaders();
    void readOverviewRows();
    void readRecordPages();
    void buildRecords();

    QList<const ZipArchive::Entry *> m_csvFiles;
    int m_csvEntryCount = 0;

    /** Only the overview's tree is kept; every other page is read and let go at once. */
    std::unique_ptr<HTMLElement> m_overview;
    int m_overviewCandidates = 0;
    const HTMLElement *m_article = nullptr;
    const HTMLElement *m_table = nullptr;
    QString m_collectionKey;
    QString m_collectionTitle;
    /** One for every page in archive order; none for the overview and pages without an id. */
    std::vector<std::optional<PageContent>> m_pageContents;

    QStringList m_headers;
    QList<LegacyField> m_presentFields;
    QList<OverviewRow> m_rows;
    QSet<QString> m_spaceIDs;
    QMap<QString, RecordPage> m_recordPages;
    QList<ExportedRecord> m_records;
    QStringList m_emptyPageIDs;
    QStringList m_warnings;
};

Reading::Reading(const QList<ZipArchive::Entry> &entries)
{
    readPages(entries);
}

void Reading::readPages(const QList<ZipArchive::Entry> &entries)
{
    QList<const ZipArchive::Entry *> pages;
    for (const ZipArchive::Entry &entry : entries) {
        const QString lower = entry.path().toLower();
        if (lower.endsWith(u".csv")) {
            m_csvFiles.append(&entry);
            ++m_csvEntryCount;
            continue;
        }
        if (lower.endsWith(u".html") || lower.endsWith(u".htm"))
            pages.append(&entry);
    }
    m_pageContents.resize(size_t(pages.size()));
    std::atomic<int> candidates = 0;
    std::mutex overviewLock;
    qsizetype overviewIndex = -1;
    forEachIndexOnSeveralThreads(pages.size(), [&](qsizetype i) {
        std::unique_ptr<HTMLElement> root = HTMLDocument::parse(QString::fromUtf8(pages[i]->data()));
        // An overview candidate holds the record table and an article; such a page is never
        // a record page, since a second candidate fails the read.
        const HTMLElement *table = root->first(namedWithClass(u"table"_s, u"collection-content"_s));
        const HTMLElement *article = root->first(named(u"article"_s));
        if (table && article) {
            ++candidates;
            // Only the first in archive order is kept, so hostile candidates never pile up.
            const std::lock_guard lock(overviewLock);
            if (overviewIndex < 0 || i < overviewIndex) {
                overviewIndex = i;
                m_table = table;
                m_article = article;
                m_overview = std::move(root);
            }
            return;
        }
        m_pageContents[size_t(i)] = readPageContent(pages[i]->path(), *root);
    });
    m_overviewCandidates = candidates;
    if (m_overviewCandidates == 0)
        throw NotionExportReader::Failure::noCollectionTable();
    if (m_overviewCandidates > 1)
        throw NotionExportReader::Failure::multipleCollectionTables(m_overviewCandidates);
}

void Reading::readHeaders()
{
    if (const HTMLElement *thead = m_table->first(named(u"thead"_s))) {
        for (const HTMLElement *th : thead->elements(u"th"_s))
            m_headers.append(th->text().trimmed());
    }
    QSet<LegacyField> named;
    for (const QString &header : m_headers) {
        if (const auto field = LegacyFields::fromName(header))
            named.insert(*field);
    }
    QStringList missing;
    for (const LegacyField field : LegacyFields::required()) {
        if (!named.contains(field))
            missing.append(LegacyFields::name(field));
    }
    if (!missing.isEmpty())
        throw NotionExportReader::Failure::missingColumns(missing);
    for (const LegacyField field : LegacyFields::all()) {
        if (named.contains(field))
            m_presentFields.append(field);
    }
}

void Reading::readOverviewRows()
{
    const HTMLElement *tbody = m_table->first(named(u"tbody"_s));
    const HTMLElement &container = tbody ? *tbody : *m_table;
    for (const HTMLElement *tr : childrenNamed(container, u"tr"_s)) {
        const QList<const HTMLElement *> cells = childrenNamed(*tr, u"td"_s);
        OverviewRow row{{}, emptyValues(m_presentFields), std::nullopt};
        for (qsizetype i = 0; i < m_headers.size() && i < cells.size(); ++i) {
            const auto field = LegacyFields::fromName(m_headers[i]);
            if (!field)
                continue;
            row.values.set(*field, cells[i]->text());
            if (*field == LegacyField::Date)
                row.dateISO = dateOf(*cells[i]);
        }
        const HTMLElement *link = tr->first([](const HTMLElement &element) {
            return element.name() == u"a" && element[u"data-notion-page-id"_s].has_value();
        });
        const QString rawID = link ? *(*link)[u"data-notion-page-id"_s]
                                   : (*tr)[u"id"_s].value_or(QString());
        if (rawID.isEmpty()) {
            m_warnings.append(noPageIDWarning);
            continue;
        }
        row.pageID = idKey(rawID);
        if (link) {
            const QString space = (*link)[u"data-notion-space-id"_s].value_or(QString());
            if (!space.isEmpty())
                m_spaceIDs.insert(idKey(space));
        }
        m_rows.append(row);
    }
    if (m_spaceIDs.size() > 1)
        m_warnings.append(severalSpacesWarning);
}

void Reading::readRecordPages()
{
    for (std::optional<PageContent> &content : m_pageContents) {
        if (!content)
            continue;
        PageContent &page = *content;
        RecordPage record{std::move(page.path), emptyValues(m_presentFields), std::move(page.dateISO),
                          std::move(page.body)};
        for (const auto &[field, text] : std::as_const(page.cells))
            record.values.set(field, text);
        // A later page with the same id replaces an earlier one.
        m_recordPages.insert(page.pageID, std::move(record));
    }
    m_pageContents = {};
}

void Reading::buildRecords()
{
    QSet<QString> usedIDs;
    for (const OverviewRow &row : std::as_const(m_rows)) {
        if (usedIDs.contains(row.pageID)) {
            m_warnings.append(duplicateRowWarning);
            continue;
        }
        usedIDs.insert(row.pageID);
        ExportedRecord record;
        record.pageID = row.pageID;
        const auto page = m_recordPages.constFind(row.pageID);
        if (page != m_recordPages.cend()) {
            record.pagePath = page->path;
            record.html = page->values;
            if (!(row.values == page->values))
                record.overview = row.values;
            record.dateISO = page->dateISO ? page->dateISO : row.dateISO;
            record.bodyText = page->body;
        } else {
            m_warnings.append(missingPageWarning);
            record.html = row.values;
            record.dateISO = row.dateISO;
        }
        m_records.append(record);
    }

    for (auto page = m_recordPages.cbegin(); page != m_recordPages.cend(); ++page) {
        if (usedIDs.contains(page.key()) || page.key() == m_collectionKey)
            continue;
        if (page->values.isCompletelyEmpty() && !page->body) {
            m_emptyPageIDs.append(page.key());
            continue;
        }
        m_warnings.append(extraPageWarning);
        ExportedRecord record;
        record.pageID = page.key();
        record.pagePath = page->path;
        record.html = page->values;
        record.dateISO = page->dateISO;
        record.bodyText = page->body;
        m_records.append(record);
    }

    QList<ExportedRecord> withContent;
    for (const ExportedRecord &record : std::as_const(m_records)) {
        if (record.html.isCompletelyEmpty() && !record.bodyText)
            m_emptyPageIDs.append(record.pageID);
        else
            withContent.append(record);
    }
    m_records = withContent;
    if (m_records.isEmpty())
        throw NotionExportReader::Failure::noRecords();
}

ParsedExport Reading::result()
{
    readHeaders();
    readOverviewRows();
    m_collectionKey = idKey((*m_article)[u"id"_s].value_or(QString()));
    const HTMLElement *heading = m_article->first(named(u"h1"_s));
    m_collectionTitle = heading ? heading->text().trimmed() : QString();
    // The overview's tree is let go before the CSV is read, so that both are never held at once.
    m_table = m_article = nullptr;
    m_overview.reset();
    readRecordPages();
    buildRecords();

    ParsedExport parsed;
    const auto pairing = NotionCSVPairing::pair(m_records, m_csvFiles, m_presentFields);
    if (pairing) {
        parsed.csvRowCount = pairing->rowCount;
        parsed.unmatchedCSVRows = pairing->unmatchedRows;
        if (m_csvEntryCount >= 2) {
            m_warnings.append(
                u"Das Archiv enthält mehrere CSV-Dateien; verwendet wurde die Tabelle mit allen 13 Spalten."_s);
        }
    } else {
        m_warnings.append(
            u"Keine passende CSV-Datei gefunden; es wurden nur die HTML-Seiten gelesen."_s);
    }
    ExportedRecord *records = m_records.data();
    forEachIndexOnSeveralThreads(m_records.size(), [records](qsizetype i) {
        ExportedRecord &record = records[i];
        record.contentHash =
            NotionExportReader::contentHash(record.html.values(), record.dateISO, record.bodyText);
    });

    if (!m_spaceIDs.isEmpty()) {
        QStringList spaces = m_spaceIDs.values();
        std::sort(spaces.begin(), spaces.end());
        parsed.spaceID = spaces.front();
    }
    parsed.collectionID = m_collectionKey;
    parsed.collectionTitle = m_collectionTitle;
    parsed.records = m_records;
    std::sort(m_emptyPageIDs.begin(), m_emptyPageIDs.end());
    parsed.emptyPageIDs = m_emptyPageIDs;
    parsed.warnings = m_warnings;
    return parsed;
}

} // namespace

ParsedExport NotionExportReader::read(const QList<ZipArchive::Entry> &entries)
{
    return Reading(entries).result();
}

QString NotionExportReader::contentHash(const QMap<QString, QString> &values,
                                        const std::optional<QString> &dateISO,
                                        const std::optional<QString> &body)
{
    JSONValue::Object cells;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        cells.emplace(it.key(), JSONValue::fromString(it.value()));
    JSONValue::Object canonical{{u"values"_s, JSONValue::fromObject(std::move(cells))}};
    if (dateISO)
        canonical.emplace(u"dateISO"_s, JSONValue::fromString(*dateISO));
    if (body)
        canonical.emplace(u"body"_s, JSONValue::fromString(*body));
    QByteArray encoded;
    try {
        encoded = JsonWriter::encode(JSONValue::fromObject(std::move(canonical)));
    } catch (const TandorError &) {
        // Cannot happen for texts; the hash of the empty input keeps the record readable.
    }
    return SHA256::hexDigest(encoded);
}

NotionExportReader::Failure NotionExportReader::Failure::multipleCollectionTables(int count)
{
    Failure failure(Kind::MultipleCollectionTables);
    failure.m_count = count;
    return failure;
}

NotionExportReader::Failure NotionExportReader::Failure::missingColumns(const QStringList &names)
{
    Failure failure(Kind::MissingColumns);
    failure.m_missingColumns = names;
    return failure;
}

QString NotionExportReader::Failure::germanReason() const
{
    switch (m_kind) {
    case Kind::MultipleCollectionTables:
        return u"Der Export enthält "_s + QString::number(m_count)
               + u" Tabellen; erwartet wird genau eine"_s;
    case Kind::MissingColumns:
        return u"Es fehlen Spalten: "_s + m_missingColumns.join(u", "_s);
    case Kind::NoCollectionTable:
        return u"Keine Tabellenübersicht im Export gefunden"_s;
    case Kind::NoRecords:
        return u"Der Export enthält keine Datensätze"_s;
    }
    return {};
}

QString NotionExportReader::Failure::domain() const
{
    return AppIdentity::errorDomain(".NotionExportReader"_L1);
}
