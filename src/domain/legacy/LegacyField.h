#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/** The fourteen columns of the former record table, in column order. */
enum class LegacyField {
    Owner,
    Phone,
    Name,
    Breed,
    Sex,
    Age,
    Date,
    Service,
    Duration,
    Amount,
    Tip,
    Character,
    SourceStatus,
    Notes,
};

// Raw values are the column names; "Tätigkeit" is spelt in Latin-1 because the table is read
// with QString::fromLatin1.
template <>
struct EnumTexts<LegacyField>
{
    static constexpr std::pair<LegacyField, const char *> table[] = {
        {LegacyField::Owner, "Besitzer"},
        {LegacyField::Phone, "Tel"},
        {LegacyField::Name, "Name"},
        {LegacyField::Breed, "Rasse"},
        {LegacyField::Sex, "Geschlecht"},
        {LegacyField::Age, "Alter"},
        {LegacyField::Date, "Datum"},
        {LegacyField::Service, "T\xe4tigkeit"},
        {LegacyField::Duration, "Zeit"},
        {LegacyField::Amount, "Betrag"},
        {LegacyField::Tip, "Tip"},
        {LegacyField::Character, "Charakter"},
        {LegacyField::SourceStatus, "Status"},
        {LegacyField::Notes, "Notizen"},
    };
};

class LegacyFields
{
public:
    /** Every column, in column order. */
    static const QList<LegacyField> &all();
    /** The thirteen columns an overview table or CSV file must carry ("Status" is optional). */
    static const QList<LegacyField> &required();

    /** The column name. */
    static QString name(LegacyField field);
    /** Exact, case-sensitive and untrimmed, but canonically equivalent spellings match. */
    static std::optional<LegacyField> fromName(const QString &columnName);
};
