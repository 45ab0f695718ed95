#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** What the planner read out of one legacy record. */
struct SourceInterpretation
{
    std::optional<QString> ownerName;
    QStringList phoneNumbers;
    /** A contact text that is no telephone number. */
    std::optional<QString> otherContact;
    bool ownerPhoneSwapped = false;
    std::optional<QString> petName;
    /** Without the weight. */
    std::optional<QString> breed;
    std::optional<QString> weightText;
    /** Raw value of the pet sex read. */
    QString sex;
    /** ISO day text. */
    std::optional<QString> visitDate;
    std::optional<QString> ageText;
    std::optional<QString> sourceStatusText;
    std::optional<qint64> amountCents;
    /** Raw value of the payment method read. */
    std::optional<QString> paymentMethod;
    std::optional<qint64> tipCents;
    std::optional<int> durationMinutes;
    /** Raw value of the proposed visit status. */
    QString proposedStatus;
    /** The planner's German notes on this record. */
    QStringList notes;
    /** Ids of the disputes whose answers shaped this record. */
    QStringList decisionKeys;

    friend bool operator==(const SourceInterpretation &, const SourceInterpretation &) = default;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError for a missing required key or a value of the wrong type. */
    static SourceInterpretation fromJson(const JsonObjectReader &object);
};
