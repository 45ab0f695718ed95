#pragma once

#include <QtCore/QString>

#include <optional>
#include <ostream>

// Lets GoogleTest print Qt strings in failure messages.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &value, std::ostream *out);
void PrintTo(const QByteArray &value, std::ostream *out);
QT_END_NAMESPACE

/** The error of type E that `run` throws, or none when it throws nothing. */
template <typename E, typename Run>
std::optional<E> thrownBy(Run run)
{
    try {
        run();
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}
