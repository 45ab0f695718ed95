#include "domain/legacy/LegacyField.h"

#include "base/text/UnicodeText.h"

#include <array>
#include <iterator>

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
    // Made once and indexed by the field: every cell of every record is looked up by its name.
    // The names handed out wrap the kept texts without sharing them, so that threads copying
    // them by the thousand never count references on the same memory.
    using Table = std::array<QString, std::size(EnumTexts<LegacyField>::table)>;
    static const Table kept = [] {
        Table texts;
        for (const auto &[known, raw] : EnumTexts<LegacyField>::table)
            texts[size_t(known)] = enumRawValue(known);
        return texts;
    }();
    static const Table names = [] {
        Table texts;
        for (size_t i = 0; i < kept.size(); ++i)
            texts[i] = QString::fromRawData(kept[i].constData(), kept[i].size());
        return texts;
    }();
    const auto index = size_t(field);
    return index < names.size() ? names[index] : QString();
}

std::optional<LegacyField> LegacyFields::fromName(const QString &columnName)
{
    return enumFromRawValue<LegacyField>(columnName.normalized(QString::NormalizationForm_C));
}
