#include "domain/legacy/LegacyField.h"

#include "base/text/UnicodeText.h"

#include <QtCore/QHash>

const QList<LegacyField> &LegacyFields::all()
{
    static const QList<LegacyField> fields = [] {
        QList<LegacyField> list;
        for (const auto &[field, raw] : EnumTexts<LegacyField>::table)
            list.append(field);
        return list;
    }();
    return fields;
}

const QList<LegacyField> &LegacyFields::required()
{
    static const QList<LegacyField> fields = [] {
        QList<LegacyField> list = all();
        list.removeAll(LegacyField::SourceStatus);
        return list;
    }();
    return fields;
}

QString LegacyFields::name(LegacyField field)
{
    // Made once: every cell of every record is looked up by its name.
    static const QHash<LegacyField, QString> names = [] {
        QHash<LegacyField, QString> texts;
        for (const auto &[known, raw] : EnumTexts<LegacyField>::table)
            texts.insert(known, enumRawValue(known));
        return texts;
    }();
    return names.value(field);
}

std::optional<LegacyField> LegacyFields::fromName(const QString &columnName)
{
    return enumFromRawValue<LegacyField>(columnName.normalized(QString::NormalizationForm_C));
}
