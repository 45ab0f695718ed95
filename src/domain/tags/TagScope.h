#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

class SectionOwner;
class TagKind;

enum class TagScopeValue { Client, Pet, Visit };

template <>
struct EnumTexts<TagScopeValue>
{
    static constexpr std::pair<TagScopeValue, const char *> table[] = {
        {TagScopeValue::Client, "client"},
        {TagScopeValue::Pet, "pet"},
        {TagScopeValue::Visit, "visit"},
    };
};

/**
 * The kind of card a tag definition applies to. Closed: texts that match no scope are
 * carried beside it (TagDefinitionRecord::scopeRaw) so that saving writes them back.
 */
class TagScope
{
public:
    constexpr TagScope(TagScopeValue value) : m_value(value) {}

    static std::optional<TagScope> fromRawValue(QStringView text);
    static QList<TagScope> allCases();
    /** The scope of the same case as the card. */
    static TagScope forOwner(const SectionOwner &owner);

    TagScopeValue value() const { return m_value; }
    QString rawValue() const { return enumRawValue(m_value); }

    /** Caption of the tag filter for that kind on cards of this scope. */
    QString filterLabel(const TagKind &kind) const;

    /** Splits the stored "," list; pieces are not trimmed, empty ones dropped, order kept. */
    static QStringList decode(const QString &stored);
    /** client, pet, visit first, then the other distinct texts in plain character order. */
    static QStringList canonical(const QStringList &texts);

    friend bool operator==(TagScope, TagScope) = default;
    friend size_t qHash(TagScope scope, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(scope.m_value), seed);
    }

private:
    TagScopeValue m_value;
};
