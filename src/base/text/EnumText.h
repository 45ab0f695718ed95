#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>
#include <utility>

// Text forms of enumerations stored as text. Specialise EnumTexts for an enum:
//
//   template <> struct EnumTexts<SpeciesValue> {
//       static constexpr std::pair<SpeciesValue, const char *> table[] = {
//           {SpeciesValue::Dog, "dog"}, {SpeciesValue::Cat, "cat"}};
//   };
template <typename E>
struct EnumTexts;

/** The stored text of a known value; empty when the table lacks it (a programming error). */
template <typename E>
QString enumRawValue(E value)
{
    for (const auto &[known, raw] : EnumTexts<E>::table) {
        if (known == value)
            return QString::fromLatin1(raw);
    }
    return {};
}

/** For closed enumerations: no value for a text the table does not know. */
template <typename E>
std::optional<E> enumFromRawValue(QStringView text)
{
    for (const auto &[known, raw] : EnumTexts<E>::table) {
        if (text == QLatin1StringView(raw))
            return known;
    }
    return std::nullopt;
}

/**
 * An open enumeration stored as text: a text it does not know is kept as
 * unrecognized and written back unchanged. Derive with CRTP:
 *
 *   class Species : public OpenEnum<Species, SpeciesValue> {
 *   public:
 *       using OpenEnum::OpenEnum;
 *       QString germanLabel() const;
 *   };
 */
template <typename Derived, typename Known>
class OpenEnum
{
public:
    using Value = Known;

    constexpr OpenEnum(Known value) : m_known(value) {}

    /** Never fails. */
    static Derived fromRawValue(const QString &text)
    {
        if (const auto known = enumFromRawValue<Known>(text))
            return Derived(*known);
        Derived result(Known{});
        OpenEnum &base = result;
        base.m_known.reset();
        base.m_unrecognized = text;
        return result;
    }

    bool isRecognized() const { return m_known.has_value(); }
    std::optional<Known> known() const { return m_known; }
    /** The kept text of an unrecognized value; empty for known ones. */
    QString unrecognizedText() const { return m_known ? QString() : m_unrecognized; }

    QString rawValue() const { return m_known ? enumRawValue(*m_known) : m_unrecognized; }

    friend bool operator==(const OpenEnum &a, const OpenEnum &b)
    {
        return a.m_known == b.m_known && (a.m_known || a.m_unrecognized == b.m_unrecognized);
    }
    friend bool operator==(const OpenEnum &a, Known b) { return a.m_known == b; }

    /** By case position; an unrecognized value hashes after the known ones, with its text. */
    friend size_t qHash(const OpenEnum &value, size_t seed = 0)
    {
        if (value.m_known)
            return qHashMulti(seed, static_cast<int>(*value.m_known));
        return qHashMulti(seed, -1, value.m_unrecognized);
    }

private:
    std::optional<Known> m_known;
    QString m_unrecognized;
};
