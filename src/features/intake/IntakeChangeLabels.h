#pragma once

#include <QtCore/QString>

/** German labels of the booking fields the calendar reports as changed. */
class IntakeChangeLabels
{
public:
    /** Exact lookup; an unknown key comes back unchanged. */
    static QString german(const QString &key);
};
