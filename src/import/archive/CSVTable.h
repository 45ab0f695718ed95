#pragma once

#include "base/error/CaseError.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * A strict reader of comma-separated text: the comma as separator, the double quote as quote,
 * CRLF, CR and LF as line ends, no trimming and no type conversion.
 */
class CSVTable
{
public:
    using Row = QStringList;

    /**
     * One row keyed by the header texts. The rows share one index of the header instead of each
     * holding a map of every column, so a wide header over many short rows costs no more
     * memory than the file itself.
     */
    class Record
    {
    public:
        Record() = default;

        /** The cell under that header text; empty when the row is shorter or no column has it. */
        QString value(const QString &column) const;
        bool contains(const QString &column) const { return m_columns.contains(column); }
        /** Header text to cell text, every column spelled out. */
        QHash<QString, QString> toHash() const;

        friend bool operator==(const Record &a, const Record &b) { return a.toHash() == b.toHash(); }

    private:
        friend class CSVTable;
        Record(QHash<QString, qsizetype> columns, Row cells)
            : m_columns(std::move(columns)), m_cells(std::move(cells))
        {
        }

        /** Header text to its column; a repeated text names the later column. Shared by all rows. */
        QHash<QString, qsizetype> m_columns;
        Row m_cells;
    };

    struct Records
    {
        Row header;
        QList<Record> records;
    };

    class Failure : public CaseError
    {
    public:
        enum class Kind { NotUTF8, UnterminatedQuote, MissingHeader };

        explicit Failure(Kind kind) : CaseError(int(kind)) {}
        Kind kind() const { return Kind(code()); }

        QString domain() const override;
    };

    CSVTable() = delete;

    /** Decodes strict UTF-8 (one leading byte-order mark dropped) and parses. Throws Failure. */
    static QList<Row> rows(QByteArrayView bytes);
    /** Throws Failure (only UnterminatedQuote). Blank lines leave no row. */
    static QList<Row> rows(QStringView text);
    /**
     * The first row as header, every further row as a record keyed by it: missing cells are
     * empty texts, surplus cells dropped, a repeated header text keeps the later column.
     * Throws Failure.
     */
    static Records records(QByteArrayView bytes);
};
