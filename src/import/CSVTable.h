#pragma once

#include "domain/TandorError.h"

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

    class Failure : public TandorError
    {
    public:
        enum class Kind { NotUTF8, UnterminatedQuote, MissingHeader };

        explicit Failure(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }

        QString domain() const override;
        int code() const override;

        friend bool operator==(const Failure &a, const Failure &b) { return a.m_kind == b.m_kind; }

    private:
        Kind m_kind;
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
