#pragma once

#include "domain/CaseError.h"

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
    /** Header text to cell text. */
    using Record = QHash<QString, QString>;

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
