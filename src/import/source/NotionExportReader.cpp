#include "import/source/NotionExportReader.h"

#include "base/app/AppIdentity.h"
#include "base/json/JsonKeyOrder.h"
#include "base/json/JsonWriter.h"
#include "base/text/UnicodeText.h"
#include "base/thread/OffThread.h"
#include "import/archive/CSVTable.h"
#include "import/archive/HTMLDocument.h"
#include "base/hash/Sha256.h"
#include "import/source/NotionCSVPairing.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <variant>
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

/** The warning with the row or page it is about in brackets before its full stop. */
QString warningAbout(const QString &warning, const QString &about)
{
    QString text = warning;
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + u" ("_s + about + u")."_s;
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

/** "„Bello“, " before a place, or nothing for a blank title. */
QString titlePrefix(const QString &title)
{
    const QString shown = title.simplified();
    return shown.isEmpty() ? QString() : u"„"_s + shown + u"“, "_s;
}

/** "„Bello“, Zeile 12 in „Hunde.html“": a row of the overview by its place among the table's rows. */
QString overviewRowPlace(const QString &title, int number, const QString &overviewFile)
{
    return titlePrefix(title) + u"Zeile "_s + QString::number(number) + u" in „"_s + overviewFile + u"“"_s;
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
    /** The row's place among the table's rows, from 1, for the warnings. */
    int number = 0;
    /** The cell of every present column, in the order of the present columns. */
    QStringList texts;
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

/** What the overview reads from one row of its record table. */
struct RowCells
{
    /** The tbody or table the row was a child of. */
    const HTMLElement *section = nullptr;
    /** The text of every td child, in order. */
    QStringList texts;
    /** The machine-readable date of the cells that have one, by cell index. */
    QList<std::pair<qsizetype, QString>> dates;
    /** The first link naming a page: its page id and its workspace id ("" without one). */
    std::optional<QString> linkID;
    QString linkSpace;
    /** The row's own id. */
    std::optional<QString> rowID;
};

RowCells rowCells(const HTMLElement &tr, const HTMLElement &section)
{
    RowCells row;
    row.section = &section;
    for (const HTMLElement *cell : childrenNamed(tr, u"td"_s)) {
        if (std::optional<QString> date = dateOf(*cell))
            row.dates.append({row.texts.size(), *std::move(date)});
        row.texts.append(cell->text());
    }
    const HTMLElement *link = tr.first([](const HTMLElement &element) {
        return element.name() == u"a" && element[u"data-notion-page-id"_s].has_value();
    });
    if (link) {
        row.linkID = (*link)[u"data-notion-page-id"_s];
        row.linkSpace = (*link)[u"data-notion-space-id"_s].value_or(QString());
    }
    row.rowID = tr[u"id"_s];
    return row;
}

/**
 * Takes a table row out of the tree while the page is parsed, read into `rows`, unless it
 * holds an element that the overview looks up elsewhere: then it stays in the tree. The
 * overview's table so never stands whole in memory.
 */
bool takeRow(const HTMLElement &element, const HTMLElement &parent, QList<RowCells> &rows)
{
    if (!NotionExportReader::takesRowWhileParsing(element, parent))
        return false;
    rows.append(rowCells(element, parent));
    return true;
}

/** The element whose tr children are the overview's rows. */
const HTMLElement &rowSection(const HTMLElement &table)
{
    const HTMLElement *tbody = table.first(named(u"tbody"_s));
    return tbody ? *tbody : table;
}

/** A parsed page that holds the record table and an article. */
struct OverviewPage
{
    std::unique_ptr<HTMLElement> root;
    const HTMLElement *table = nullptr;
    const HTMLElement *article = nullptr;
    QList<RowCells> rows;
};

/**
 * Parses a page, and when it is an overview candidate reads its rows; a page that names no
 * record table has its rows left in the tree. The rows are the same either way.
 */
std::variant<std::unique_ptr<HTMLElement>, OverviewPage> parsePage(const QString &html)
{
    const auto find = [](const HTMLElement &root, OverviewPage &page) {
        page.table = root.first(namedWithClass(u"table"_s, u"collection-content"_s));
        page.article = root.first(named(u"article"_s));
        return page.table && page.article;
    };
    QList<RowCells> taken;
    const bool mayHoldTable = html.contains(u"collection-content");
    if (mayHoldTable) {
        std::unique_ptr<HTMLElement> root =
            HTMLDocument::parse(html, [&taken](const HTMLElement &element, const HTMLElement &parent) {
                return takeRow(element, parent, taken);
            });
        OverviewPage page;
        if (find(*root, page)) {
            const HTMLElement &section = rowSection(*page.table);
            // A row that stayed in the tree would break the order: such a page is read whole.
            if (childrenNamed(section, u"tr"_s).isEmpty()) {
                for (RowCells &row : taken) {
                    if (row.section == &section)
                        page.rows.append(std::move(row));
                }
                page.root = std::move(root);
                return page;
            }
        } else if (taken.isEmpty()) {
            return root;
        }
    }
    std::unique_ptr<HTMLElement> root = HTMLDocument::parse(html);
    OverviewPage page;
    if (!find(*root, page))
        return root;
    const HTMLElement &section = rowSection(*page.table);
    for (const HTMLElement *tr : childrenNamed(section, u"tr"_s))
        page.rows.append(rowCells(*tr, section));
    page.root = std::move(root);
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
    QString titleOf(const OverviewRow &row) const;
    /** Where the row stands, as the warnings about it name it. */
    QString placeOf(const OverviewRow &row) const;
    /** The row's cells as LegacyValues; made only for the rows a record keeps. */
    LegacyValues valuesOf(const OverviewRow &row) const;
    /** Whether the row's cells equal `values` as LegacyValues compares them. */
    bool sameCells(const OverviewRow &row, const LegacyValues &values) const;

    QList<const ZipArchive::Entry *> m_csvFiles;
    int m_csvEntryCount = 0;
    /** Read beside the pages; it needs no records. */
    OffThread::Pending<std::optional<NotionCSVPairing::Table>> m_csvTable;

    /** Only the overview's tree is kept, without its rows; every other page is let go at once. */
    OverviewPage m_overview;
    /** The overview's file name, which the warnings about its rows name. */
    QString m_overviewFile;
    int m_overviewCandidates = 0;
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
    m_csvTable = OffThread::Pending<std::optional<NotionCSVPairing::Table>>([files = m_csvFiles] {
        return NotionCSVPairing::firstFittingTable(files);
    });
    m_pageContents.resize(size_t(pages.size()));
    std::atomic<int> candidates = 0;
    std::mutex overviewLock;
    qsizetype overviewIndex = -1;
    // The threads only read the list, so no access to it may detach it.
    const QList<const ZipArchive::Entry *> &pageEntries = pages;
    // The largest pages first: the overview alone can take as long as all other pages on a core.
    const auto sizeOf = [&pageEntries](qsizetype i) { return pageEntries[i]->size(); };
    OffThread::forEachIndexLargestFirst(pages.size(), sizeOf, [&](qsizetype i) {
        const ZipArchive::Entry &page = *pageEntries[i];
        auto parsed = parsePage(QString::fromUtf8(page.data()));
        // An overview candidate is never a record page, since a second candidate fails the read.
        if (OverviewPage *overview = std::get_if<OverviewPage>(&parsed)) {
            ++candidates;
            // Only the first in archive order is kept, so hostile candidates never pile up.
            const std::lock_guard lock(overviewLock);
            if (overviewIndex < 0 || i < overviewIndex) {
                overviewIndex = i;
                m_overview = std::move(*overview);
                m_overviewFile = fileNameOf(page.path());
            }
            return;
        }
        const std::unique_ptr<HTMLElement> &root = std::get<std::unique_ptr<HTMLElement>>(parsed);
        m_pageContents[size_t(i)] = readPageContent(page.path(), *root);
    }, OffThread::wideLoopThreads());
    m_overviewCandidates = candidates;
    if (m_overviewCandidates == 0)
        throw NotionExportReader::Failure::noCollectionTable();
    if (m_overviewCandidates > 1)
        throw NotionExportReader::Failure::multipleCollectionTables(m_overviewCandidates);
}

void Reading::readHeaders()
{
    if (const HTMLElement *thead = m_overview.table->first(named(u"thead"_s))) {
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
    // Where each header's cell goes among the present columns; -1 for a header naming none.
    QList<qsizetype> columns;
    for (const QString &header : std::as_const(m_headers)) {
        const auto field = LegacyFields::fromName(header);
        columns.append(field ? m_presentFields.indexOf(*field) : -1);
    }
    const qsizetype dateColumn = m_presentFields.indexOf(LegacyField::Date);
    m_rows.reserve(m_overview.rows.size());
    int number = 0;
    for (const RowCells &cells : std::as_const(m_overview.rows)) {
        OverviewRow row{{}, ++number, QStringList(m_presentFields.size()), std::nullopt};
        for (qsizetype i = 0; i < columns.size() && i < cells.texts.size(); ++i) {
            if (columns[i] < 0)
                continue;
            row.texts[columns[i]] = cells.texts[i];
            if (columns[i] == dateColumn) {
                const auto date = std::find_if(cells.dates.cbegin(), cells.dates.cend(),
                                               [i](const auto &dated) { return dated.first == i; });
                row.dateISO = date == cells.dates.cend() ? std::nullopt : std::optional(date->second);
            }
        }
        const QString rawID = cells.linkID ? *cells.linkID : cells.rowID.value_or(QString());
        if (rawID.isEmpty()) {
            m_warnings.append(warningAbout(noPageIDWarning, placeOf(row)));
            continue;
        }
        row.pageID = idKey(rawID);
        if (cells.linkID && !cells.linkSpace.isEmpty())
            m_spaceIDs.insert(idKey(cells.linkSpace));
        m_rows.append(std::move(row));
    }
    if (m_spaceIDs.size() > 1)
        m_warnings.append(severalSpacesWarning);
}

QString Reading::titleOf(const OverviewRow &row) const
{
    const qsizetype column = m_presentFields.indexOf(LegacyField::Name);
    return column < 0 ? QString() : row.texts[column];
}

QString Reading::placeOf(const OverviewRow &row) const
{
    return overviewRowPlace(titleOf(row), row.number, m_overviewFile);
}

LegacyValues Reading::valuesOf(const OverviewRow &row) const
{
    LegacyValues values;
    for (qsizetype k = 0; k < m_presentFields.size(); ++k)
        values.set(m_presentFields[k], row.texts[k]);
    return values;
}

bool Reading::sameCells(const OverviewRow &row, const LegacyValues &values) const
{
    const QMap<QString, QString> &cells = values.values();
    if (cells.size() != m_presentFields.size())
        return false;
    for (qsizetype k = 0; k < m_presentFields.size(); ++k) {
        const auto cell = cells.constFind(LegacyFields::name(m_presentFields[k]));
        if (cell == cells.cend() || !UnicodeText::canonicallyEqual(row.texts[k], *cell))
            return false;
    }
    return true;
}

void Reading::readRecordPages()
{
    // The cells of each page are put in column order on several cores; only the map is filled in
    // page order.
    std::vector<std::optional<std::pair<QString, RecordPage>>> read(m_pageContents.size());
    OffThread::forEachIndex(qsizetype(m_pageContents.size()), [&](qsizetype i) {
        std::optional<PageContent> &content = m_pageContents[size_t(i)];
        if (!content)
            return;
        PageContent &page = *content;
        // Each column is set once: the last cell naming it, else "" for a present column.
        std::array<std::optional<QString>, std::size(EnumTexts<LegacyField>::table)> texts;
        for (auto &[field, text] : page.cells)
            texts[size_t(field)] = std::move(text);
        RecordPage record{std::move(page.path), {}, std::move(page.dateISO), std::move(page.body)};
        for (const LegacyField field : LegacyFields::all()) {
            if (std::optional<QString> &text = texts[size_t(field)])
                record.values.set(field, *text);
            else if (m_presentFields.contains(field))
                record.values.set(field, QString());
        }
        read[size_t(i)].emplace(std::move(page.pageID), std::move(record));
    }, OffThread::wideLoopThreads());
    m_pageContents = {};
    for (std::optional<std::pair<QString, RecordPage>> &page : read) {
        // A later page with the same id replaces an earlier one.
        if (page)
            m_recordPages.insert(page->first, page->second);
    }
}

void Reading::buildRecords()
{
    // Which rows make records, and from which page, is settled in row order with its warnings;
    // the cells are then compared on several cores.
    struct Kept
    {
        const OverviewRow *row;
        const RecordPage *page;
    };
    std::vector<Kept> kept;
    kept.reserve(size_t(m_rows.size()));
    // The row number of each page id's first row.
    QHash<QString, int> usedIDs;
    for (const OverviewRow &row : std::as_const(m_rows)) {
        if (const auto first = usedIDs.constFind(row.pageID); first != usedIDs.cend()) {
            m_warnings.append(warningAbout(duplicateRowWarning, placeOf(row) + u", zuerst in Zeile "_s
                                                                    + QString::number(*first)));
            continue;
        }
        usedIDs.insert(row.pageID, row.number);
        const auto page = m_recordPages.constFind(row.pageID);
        if (page == m_recordPages.cend())
            m_warnings.append(warningAbout(missingPageWarning, placeOf(row)));
        kept.push_back({&row, page == m_recordPages.cend() ? nullptr : &*page});
    }
    m_records.resize(qsizetype(kept.size()));
    ExportedRecord *records = m_records.data();
    OffThread::forEachIndex(qsizetype(kept.size()), [&](qsizetype i) {
        const auto [row, page] = kept[size_t(i)];
        ExportedRecord &record = records[i];
        record.pageID = row->pageID;
        if (page) {
            record.pagePath = page->path;
            record.html = page->values;
            if (!sameCells(*row, page->values))
                record.overview = valuesOf(*row);
            record.dateISO = page->dateISO ? page->dateISO : row->dateISO;
            record.bodyText = page->body;
        } else {
            record.html = valuesOf(*row);
            record.dateISO = row->dateISO;
        }
    }, OffThread::wideLoopThreads());

    for (auto page = m_recordPages.cbegin(); page != m_recordPages.cend(); ++page) {
        if (usedIDs.contains(page.key()) || page.key() == m_collectionKey)
            continue;
        if (page->values.isCompletelyEmpty() && !page->body) {
            m_emptyPageIDs.append(page.key());
            continue;
        }
        const QString title = page->values[LegacyField::Name].value_or(QString());
        m_warnings.append(
            warningAbout(extraPageWarning, titlePrefix(title) + u"Seite „"_s + fileNameOf(page->path) + u"“"_s));
        ExportedRecord record;
        record.pageID = page.key();
        record.pagePath = page->path;
        record.html = page->values;
        record.dateISO = page->dateISO;
        record.bodyText = page->body;
        m_records.append(std::move(record));
    }

    QList<ExportedRecord> withContent;
    withContent.reserve(m_records.size());
    for (ExportedRecord &record : m_records) {
        if (record.html.isCompletelyEmpty() && !record.bodyText)
            m_emptyPageIDs.append(record.pageID);
        else
            withContent.append(std::move(record));
    }
    m_records = std::move(withContent);
    if (m_records.isEmpty())
        throw NotionExportReader::Failure::noRecords();
}

ParsedExport Reading::result()
{
    readHeaders();
    readOverviewRows();
    m_collectionKey = idKey((*m_overview.article)[u"id"_s].value_or(QString()));
    const HTMLElement *heading = m_overview.article->first(named(u"h1"_s));
    m_collectionTitle = heading ? heading->text().trimmed() : QString();
    // Only the title was still needed of the overview's tree.
    m_overview = {};
    readRecordPages();
    buildRecords();
    // The records share what they need of the rows and pages; the rest goes before the CSV is read.
    m_rows = {};
    m_recordPages = {};

    ParsedExport parsed;
    const auto pairing = NotionCSVPairing::pair(m_records, m_csvTable.take(), m_presentFields);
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
    OffThread::forEachIndex(m_records.size(), [records](qsizetype i) {
        ExportedRecord &record = records[i];
        record.contentHash =
            NotionExportReader::contentHash(record.html.values(), record.dateISO, record.bodyText);
    }, OffThread::wideLoopThreads());

    if (!m_spaceIDs.isEmpty()) {
        QStringList spaces = m_spaceIDs.values();
        std::sort(spaces.begin(), spaces.end());
        parsed.spaceID = spaces.front();
    }
    parsed.collectionID = m_collectionKey;
    parsed.collectionTitle = m_collectionTitle;
    parsed.records = std::move(m_records);
    std::sort(m_emptyPageIDs.begin(), m_emptyPageIDs.end());
    parsed.emptyPageIDs = m_emptyPageIDs;
    parsed.warnings = m_warnings;
    return parsed;
}

} // namespace

bool NotionExportReader::readsFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".csv") || lower.endsWith(u".html") || lower.endsWith(u".htm");
}

bool NotionExportReader::takesRowWhileParsing(const HTMLElement &element, const HTMLElement &parent)
{
    if (element.name() != u"tr" || (parent.name() != u"tbody" && parent.name() != u"table"))
        return false;
    const HTMLElement *lookedUp = element.first([](const HTMLElement &inner) {
        const QString &name = inner.name();
        return name == u"table" || name == u"tbody" || name == u"thead" || name == u"th"
               || name == u"article" || name == u"h1";
    });
    return lookedUp == nullptr;
}

ParsedExport NotionExportReader::read(const QList<ZipArchive::Entry> &entries)
{
    return Reading(entries).result();
}

QString NotionExportReader::contentHash(const QMap<QString, QString> &values,
                                        const std::optional<QString> &dateISO,
                                        const std::optional<QString> &body)
{
    // Written straight as JsonWriter writes the same object: a tree of maps for every record
    // of an export cost more than the hashing. The members come in JsonKeyOrder: "body",
    // "dateISO", "values", and the cells sorted the same way.
    std::vector<QMap<QString, QString>::const_iterator> cells;
    cells.reserve(size_t(values.size()));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        cells.push_back(it);
    std::sort(cells.begin(), cells.end(),
              [](const auto &a, const auto &b) { return JsonKeyOrder::compare(a.key(), b.key()) < 0; });
    QByteArray encoded;
    encoded += '{';
    if (body) {
        encoded += "\"body\":";
        JsonWriter::appendString(encoded, *body);
        encoded += ',';
    }
    if (dateISO) {
        encoded += "\"dateISO\":";
        JsonWriter::appendString(encoded, *dateISO);
        encoded += ',';
    }
    encoded += "\"values\":{";
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            encoded += ',';
        JsonWriter::appendString(encoded, cells[i].key());
        encoded += ':';
        JsonWriter::appendString(encoded, cells[i].value());
    }
    encoded += "}}";
    return Sha256::hexDigest(encoded);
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
