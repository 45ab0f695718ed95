#pragma once

#include "domain/EnumText.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/** The fourteen columns of the former record table, in column order. */
enum class LegacyField {
    owner,
    phone,
    name,
    breed,
    sex,
    age,
    date,
    service,
    duration,
    amount,
    tip,
    character,
    sourceStatus,
    notes,
};

// Raw values are the column names; "Tätigkeit" is spelt in Latin-1 because the table is read
// with QString::fromLatin1.
template <>
struct EnumTexts<LegacyField>
{
    static constexpr std::pair<LegacyField, const char *> table[] = {
        {LegacyField::owner, "Besitzer"},
        {LegacyField::phone, "Tel"},
        {LegacyField::name, "Name"},
        {LegacyField::breed, "Rasse"},
        {LegacyField::sex, "Geschlecht"},
        {LegacyField::age, "Alter"},
        {LegacyField::date, "Datum"},
        {LegacyField::service, "T\xe4tigkeit"},
        {LegacyField::duration, "Zeit"},
        {LegacyField::amount, "Betrag"},
        {LegacyField::tip, "Tip"},
        {LegacyField::character, "Charakter"},
        {LegacyField::sourceStatus, "Status"},
        {LegacyField::notes, "Notizen"},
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
