#pragma once

#include <QtCore/QString>

/** What the custom-section form edits. */
struct CustomSectionDraft
{
    QString title;
    QString text;

    friend bool operator==(const CustomSectionDraft &, const CustomSectionDraft &) = default;
};
