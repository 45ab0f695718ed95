#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** A field change that a booking suggests for an existing client or pet card. */
struct IntakeSuggestion
{
    /** A decision names the suggestion by this id. */
    QUuid id;
    /** "client" or "pet"; other texts are carried unchanged. */
    QString entity;
    std::optional<QUuid> entityID;
    QString field;
    /** The value the card holds now. */
    std::optional<QString> crmValue;
    /** The value in the booking. */
    std::optional<QString> sourceValue;
    /** "open" while undecided; any other text means decided. */
    QString state;

    bool isOpen() const;

    /** The German name of the field for its card kind; the field text itself when unknown. */
    QString germanFieldLabel() const;
    /**
     * A current or booked value as shown: "–" when absent or empty, a sex by its German label,
     * anything else unchanged.
     */
    static QString display(const std::optional<QString> &value, const QString &field);

    /** Absent members write no key (not null). */
    JsonObjectWriter toJson() const;
    /** Throws DecodingError when "id", "entity", "field" or "state" is missing or mistyped. */
    static IntakeSuggestion fromJson(const JsonObjectReader &object);

    friend bool operator==(const IntakeSuggestion &, const IntakeSuggestion &) = default;
};
