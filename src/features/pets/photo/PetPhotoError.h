#pragma once

#include "base/error/CaseError.h"

/** Why a picked image cannot become a pet photo; each case has its German sentence. */
class PetPhotoError : public CaseError
{
public:
    enum class Kind { Unreadable, TooSmall, FileTooLarge, CannotEncode, HeicUnsupported, PictureTooLarge };

    explicit PetPhotoError(Kind kind) : CaseError(int(kind)) {}
    Kind kind() const { return Kind(code()); }

    std::optional<QString> germanDescription() const override;
    QString domain() const override;
};
