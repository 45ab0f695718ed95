#pragma once

#include "persistence/store/IntegrityError.h"

enum class TagIntegrityCase {
    AssignmentParentChanged = 1,
    DefinitionKindChanged = 2,
    /** A new assignment whose id is not the one derived from its definition and card. */
    AssignmentIdentityMismatch = 3,
};

/** A tag row whose identity would change: a definition's kind, an assignment's card or id. */
class TagIntegrityError
    : public NumberedIntegrityError<TagIntegrityCase, TagIntegrityCase::AssignmentIdentityMismatch>
{
public:
    static constexpr QLatin1StringView domainSuffix{".TagIntegrity"};

    explicit TagIntegrityError(Case errorCase) : NumberedIntegrityError(domainSuffix, errorCase) {}
};
