#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

enum class ContactKindValue { Phone, Email, Other };

template <>
struct EnumTexts<ContactKindValue>
{
    static constexpr std::pair<ContactKindValue, const char *> table[] = {
        {ContactKindValue::Phone, "phone"},
        {ContactKindValue::Email, "email"},
        {ContactKindValue::Other, "other"}};
};

/** The kind of a client's contact. Texts this version does not know are kept and written back unchanged. */
class ContactKind : public OpenEnum<ContactKind, ContactKindValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;
    /** The kinds a form offers, in this order. */
    static QList<ContactKind> selectableCases()
    {
        return {ContactKindValue::Phone, ContactKindValue::Email, ContactKindValue::Other};
    }
};
