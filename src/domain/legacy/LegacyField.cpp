#include "domain/legacy/LegacyField.h"

#include "base/text/UnicodeText.h"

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
    return enumRawValue(field);
}

std::optional<LegacyField> LegacyFields::fromName(const QString &columnName)
{
    return enumFromRawValue<LegacyField>(columnName.normalized(QString::NormalizationForm_C));
}
