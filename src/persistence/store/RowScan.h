#pragma once

#include "persistence/store/SqliteStatement.h"
#include "persistence/store/StoreValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/**
 * The rows of one entity read straight from the store in row order, without making objects:
 * for reads that want a few columns of very many rows and keep none of them. Values read as
 * the entity's objects read them: absent when NULL or stored with another type. Made by
 * StoreContext::scan(); columns count in the order they were asked for.
 */
class RowScan
{
public:
    /**
     * Moves to the next row; false after the last. Throws StoreError, or OffThread::Stopped
     * once the program ends, so that a long read on the pool does not hold up its end.
     */
    bool next()
    {
        if ((++m_rowsRead & 4095) == 0)
            endsWithTheProgram();
        return m_statement.step();
    }
    qint64 rowId() const { return m_statement.columnInt64(0); }

    // Each reads an attribute of that type (StoreError(InvalidRequest) for another one).
    std::optional<QString> text(int column) const;
    /** A text attribute's UTF-8 bytes, valid until next(). */
    std::optional<QByteArrayView> utf8(int column) const;
    std::optional<qint64> int64(int column) const;
    std::optional<QDateTime> instant(int column) const;
    std::optional<QUuid> uuid(int column) const;
    std::optional<bool> flag(int column) const;
    std::optional<QByteArray> blob(int column) const;

    /** A to-one relationship's target row id; 0 for none. */
    qint64 link(int column) const;
    /** Any column as its typed reader reads it (a relationship's row id, null for none). */
    StoreValue value(int column) const;

private:
    friend class StoreContext;

    struct Column
    {
        bool isRelationship = false;
        AttributeType type = AttributeType::Text;
    };

    RowScan(SqliteStatement statement, std::vector<Column> columns)
        : m_statement(std::move(statement)), m_columns(std::move(columns))
    {
    }

    /** The statement's index of an attribute column of that type. */
    int attribute(int column, AttributeType type) const;

    static void endsWithTheProgram();

    SqliteStatement m_statement;
    quint32 m_rowsRead = 0;
    std::vector<Column> m_columns;
};

/**
 * Each distinct text of a scanned column converted once. Large reads meet a few texts
 * (statuses, services, days, cities) in very many rows: the conversion runs once per text and
 * the values it gives share their memory.
 */
template <typename T>
class TextMemo
{
public:
    /** `convert(const QString &)` of the text, made on its first occurrence. */
    template <typename Convert>
    const T &get(QByteArrayView utf8, Convert &&convert)
    {
        const std::string_view key(utf8.data(), size_t(utf8.size()));
        // Neighbouring rows often repeat a text; the last one is found without hashing.
        if (m_last && m_last->first == key)
            return m_last->second;
        auto found = m_values.find(key);
        if (found == m_values.end())
            found = m_values.emplace(std::string(key), convert(QString::fromUtf8(utf8))).first;
        m_last = &*found;
        return found->second;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return qHash(QByteArrayView(text.data(), qsizetype(text.size())));
        }
    };
    std::unordered_map<std::string, T, Hash, std::equal_to<>> m_values;
    const std::pair<const std::string, T> *m_last = nullptr; // stays valid: nodes never move
};

/** The text itself, made once per distinct text. */
class SharedTexts : public TextMemo<QString>
{
public:
    std::optional<QString> get(const std::optional<QByteArrayView> &utf8)
    {
        if (!utf8)
            return std::nullopt;
        return TextMemo::get(*utf8, [](const QString &text) { return text; });
    }
};
