#pragma once

#include <QtCore/QString>

/** The shop's checks of free texts shared by its drafts and writes. */
class ShopTexts
{
public:
    ShopTexts() = delete;

    /** Whether the text, trimmed, is longer than ShopLimits::maximumTextLength characters. */
    static bool isTooLong(const QString &text);
    static QString brandTooLong();
    static QString noteTooLong();
};
