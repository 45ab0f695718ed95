#pragma once

#include "persistence/store/IntegrityError.h"

enum class CustomSectionParentCase { NoParent = 1, MultipleParents = 2, ParentChanged = 3 };

/** A custom section needs exactly one parent card, fixed from its first save on. */
class CustomSectionParentError
    : public NumberedIntegrityError<CustomSectionParentCase, CustomSectionParentCase::ParentChanged>
{
public:
    static constexpr QLatin1StringView domainSuffix{".CustomSectionParent"};

    explicit CustomSectionParentError(Case errorCase) : NumberedIntegrityError(domainSuffix, errorCase) {}
};
