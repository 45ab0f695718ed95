#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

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

    QString germanLabel() const;
    /** What a status picker offers, in this order. */
    static QList<VisitStatus> selectableCases()
    {
        return {VisitStatusValue::NeedsReview, VisitStatusValue::Completed,
                VisitStatusValue::Cancelled, VisitStatusValue::NoShow};
    }
};
