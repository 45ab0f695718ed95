#pragma once

#include "persistence/IntegrityError.h"

#include <optional>

/** A custom section needs exactly one parent card, fixed from its first save on. */
class CustomSectionParentError : public IntegrityError
{
public:
    enum class Case { NoParent = 1, MultipleParents = 2, ParentChanged = 3 };

    static constexpr QLatin1StringView domainSuffix{".CustomSectionParent"};

    explicit CustomSectionParentError(Case errorCase)
        : IntegrityError(domainSuffix, static_cast<int>(errorCase)), m_case(errorCase)
    {
    }

    /** No case for a value other than 1, 2 or 3. */
    static std::optional<Case> fromCode(int code)
    {
        if (code < 1 || code > 3)
            return std::nullopt;
        return static_cast<Case>(code);
    }

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
