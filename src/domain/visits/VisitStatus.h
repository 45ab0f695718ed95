#pragma once

#include "base/text/EnumText.h"

enum class VisitStatusValue { NeedsReview, Completed, Cancelled, NoShow };

template <>
struct EnumTexts<VisitStatusValue>
{
    static constexpr std::pair<VisitStatusValue, const char *> table[] = {
        {VisitStatusValue::NeedsReview, "needsReview"},
        {VisitStatusValue::Completed, "completed"},
        {VisitStatusValue::Cancelled, "cancelled"},
        {VisitStatusValue::NoShow, "noShow"}};
};

/** The status of a visit. Texts this version does not know are kept and written back unchanged. */
class VisitStatus : public OpenEnum<VisitStatus, VisitStatusValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;};
