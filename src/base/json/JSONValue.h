#pragma once

#include "base/json/JsonKeyOrder.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <optional>
#include <variant>

/**
 * A JSON tree for documents whose shape is open: server snapshots, shadows, history values.
 * Arrays and objects are shared immutably between copies, so copying a tree is cheap.
 * Objects keep their members in JsonKeyOrder, the order the writer uses.
 */
class JSONValue
{
public:
    enum class Type { Bool, Int, Double, String, Array, Object, Null };

    using Array = QList<JSONValue>;
    using Object = std::map<QString, JSONValue, JsonKeyOrder>;

    /** JSON null. */
    JSONValue() = default;

    static JSONValue fromBool(bool value);
    static JSONValue fromInt(qint64 value);
    static JSONValue fromDouble(double value);
    /**
     * A number read from a literal with a fraction or an exponent. `literalInteger` is the
     * literal's own value when that is a whole number within 64 bits, which the double may
     * have rounded away (-9223372036854775809, 2.0000000000000001).
     */
    static JSONValue fromDoubleLiteral(double value, std::optional<qint64> literalInteger);
    static JSONValue fromString(QString value);
    static JSONValue fromArray(Array value);
    static JSONValue fromObject(Object value);

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Each gives a value only for its own case; asDouble never converts an int.
    std::optional<bool> asBool() const;
    std::optional<qint64> asInt() const;
    std::optional<double> asDouble() const;
    /**
     * The whole number the value stands for exactly, within 64 bits: an int's value; for a
     * double its literal's when it was read (2.0 and 1e3 give one, 2.5 and 1e19 none), else
     * its own.
     */
    std::optional<qint64> exactInteger() const;
    const QString *asString() const;
    const Array *asArray() const;
    const Object *asObject() const;
    /**
     * Whether reading encoded() gives this value back as it is: false when it holds a double,
     * whose written text may read as another case of number, or text with a lone surrogate.
     */
    bool readsBackUnchanged() const;

    /** Compact JSON text with sorted keys; throws EncodingError for a non-finite double. */
    QByteArray encoded() const;

    /** Short German text for the conflict list: "ja"/"nein", "(leer)", "–", JSON for containers. */
    QString displayText() const;

    /**
     * Same case and equal payload: an int never equals a double, doubles compare numerically
     * (NaN equals nothing), strings by canonical equivalence.
     */
    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    struct Number
    {
        double value = 0;
        std::optional<qint64> exactInteger;
    };

    template <typename T>
    static JSONValue holding(T payload);

    // The index of each alternative is its Type.
    std::variant<bool, qint64, Number, QString, std::shared_ptr<const Array>,
                 std::shared_ptr<const Object>, std::monostate>
        m_data{std::monostate{}};
};
