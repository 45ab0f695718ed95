#pragma once

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QString>

#include <optional>

/**
 * An optional text of the visit payload that only some schema versions carry. `notInSchema`
 * leaves the key out entirely; a value is written even without text (as null), which is what
 * tells the server the field belongs to this payload's schema.
 */
template <typename Tag>
class PayloadField
{
public:
    /** The field belongs to the schema; absent text means the visit has none. */
    static PayloadField value(std::optional<QString> text)
    {
        PayloadField field;
        field.m_value = std::move(text);
        return field;
    }
    static PayloadField notInSchema() { return {}; }

    bool isValue() const { return m_value.has_value(); }
    /** The text of a value; no text for `notInSchema` and for a value without text. */
    std::optional<QString> text() const { return m_value.value_or(std::nullopt); }

    void write(JsonObjectWriter &object, QStringView key) const
    {
        if (m_value)
            object.setString(key, *m_value);
    }

    /** A missing key is `notInSchema`, null a value without text; other types throw DecodingError. */
    static PayloadField read(const JsonObjectReader &object, QStringView key)
    {
        if (!object.contains(key))
            return notInSchema();
        return value(object.optionalString(key));
    }

    friend bool operator==(const PayloadField &, const PayloadField &) = default;

private:
    PayloadField() = default;

    std::optional<std::optional<QString>> m_value;
};

/** The visit's payment method text, carried by every payload made from a stored visit. */
using PaymentMethodPayloadField = PayloadField<struct PaymentMethodPayloadFieldTag>;
/** Care products and clipper blades; whether they are values decides the visit's schema. */
using CareProductsPayloadField = PayloadField<struct CareProductsPayloadFieldTag>;
