#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct CustomSectionDraft;

/** A new section's values: title and text trimmed; an empty text stays empty, never absent. */
struct CustomSectionFields
{
    QString title;
    QString text;

    static CustomSectionFields fromDraft(const CustomSectionDraft &draft);

    /** The stored fields a create reports as changed. */
    static const QStringList &allFieldNames();

    friend bool operator==(const CustomSectionFields &, const CustomSectionFields &) = default;
};
