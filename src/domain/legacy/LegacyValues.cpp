/*
 * Keeps the cells of one record as a map from column name to text, and compares, serialises and
 * keys them. Access by field goes through the column name, so keys must be in composed form; the
 * constructor ensures this for maps from outside, including those read from JSON. The map sorts by
 * name, so functions that promise column order walk the list of all fields instead. Names that
 * belong to no known field are kept, but only the functions that go over the whole map see them.
 */
#include "domain/legacy/LegacyValues.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/UnicodeText.h"

#include <array>
#include <iterator>

using namespace Qt::StringLiterals;

// A key spelt with "a" and a combining diaeresis is stored with the single letter "ä" and is then
// found by its field. If two keys become equal this way, the later one in map order wins.
LegacyValues::LegacyValues(const QMap<QString, QString> &values)
{
    // Keys are looked up by their composed spelling.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key().normalized(QString::NormalizationForm_C), it.value());
}

LegacyValues LegacyValues::fromFields(const QMap<LegacyField, QString> &texts,
                                      const QList<LegacyField> &fields)
{
    LegacyValues result;
    // A listed field without a text is still set, with an empty one, which marks its column as
    // present. With the fields Owner and Tip and texts for Owner and Notes, the result holds all
    // three columns, Tip being empty.
    for (const LegacyField field : fields)
        result.set(field, texts.value(field));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!fields.contains(it.key()))
            result.set(it.key(), it.value());
    }
    return result;
}

void LegacyValues::set(LegacyField field, const QString &text)
{
    m_values.insert(LegacyFields::name(field), text);
}

bool LegacyValues::has(LegacyField field) const
{
    return m_values.contains(LegacyFields::name(field));
}

std::optional<QString> LegacyValues::value(LegacyField field) const
{
    const auto it = m_values.constFind(LegacyFields::name(field));
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

QList<LegacyField> LegacyValues::fields() const
{
    QList<LegacyField> present;
    for (const LegacyField field : LegacyFields::all()) {
        if (has(field))
            present.append(field);
    }
    return present;
}

// An empty result does not mean that the two are equal: operator== also tells an absent column
// from an empty one and compares columns of unknown name, neither of which shows up here.
QList<LegacyField> LegacyValues::differingFields(const LegacyValues &other) const
{
    QList<LegacyField> differing;
    for (const LegacyField field : LegacyFields::all()) {
        if (!has(field) && !other.has(field))
            continue;
        if (!UnicodeText::canonicallyEqual(value(field).value_or(QString()),
                                  other.value(field).value_or(QString())))
            differing.append(field);
    }
    return differing;
}

bool LegacyValues::isCompletelyEmpty() const
{
    for (const QString &text : m_values) {
        if (!text.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Texts are composed first, so that canonically equivalent cells give the same key. Columns of
// unknown name do not enter it.
QString LegacyValues::matchKey() const
{
    // Sized before it is written: the import builds one for every record and every CSV row.
    std::array<std::pair<QString, QString>, std::size(EnumTexts<LegacyField>::table)> pieces;
    size_t count = 0;
    qsizetype length = 0;
    for (const LegacyField field : LegacyFields::all()) {
        QString name = LegacyFields::name(field);
        const auto it = m_values.constFind(name);
        if (it == m_values.cend())
            continue;
        QString text = it->normalized(QString::NormalizationForm_C);
        // The 2 stands for "=" and the separator, one more than needed in all as the first piece
        // has no separator. Owner "A" and Name "B" reserve 11 + 7 = 18 characters and use 17. The
        // sizes must be read before the strings are moved below.
        length += name.size() + 2 + text.size();
        pieces[count++] = {std::move(name), std::move(text)};
    }
    QString key;
    key.reserve(length);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            key.append(QChar(0x1F));
        key.append(pieces[i].first).append(u'=').append(pieces[i].second);
    }
    return key;
}

bool operator==(const LegacyValues &a, const LegacyValues &b)
{
    if (a.m_values.size() != b.m_values.size())
        return false;
    // Both maps are sorted by key, so equal ones can be walked in step. The size check above keeps
    // the second iterator from running past its end.
    for (auto it = a.m_values.cbegin(), other = b.m_values.cbegin(); it != a.m_values.cend();
         ++it, ++other) {
        if (it.key() != other.key() || !UnicodeText::canonicallyEqual(it.value(), other.value()))
            return false;
    }
    return true;
}

JsonObjectWriter LegacyValues::toJson() const
{
    JsonObjectWriter object;
    object.setObject(u"values", JsonFormHelpers::stringMap(m_values));
    return object;
}

LegacyValues LegacyValues::fromJson(const JsonObjectReader &object)
{
    // Goes through the constructor so that stored keys are composed again.
    return LegacyValues(JsonFormHelpers::stringMap(object.requireObject(u"values")));
}
