#pragma once

#include <QtCore/QtGlobal>

#include <optional>
#include <vector>

/** A value read from a few entities, kept while their change stamps stay. */
template <typename T>
class StampedValue
{
public:
    /** The kept value when `stamps` are those it was read at, else what `read()` gives. */
    template <typename Read>
    const T &get(const std::vector<qint64> &stamps, Read &&read)
    {
        if (!m_value || m_stamps != stamps) {
            m_value.reset();
            m_value.emplace(read());
            m_stamps = stamps;
        }
        return *m_value;
    }

private:
    std::vector<qint64> m_stamps;
    std::optional<T> m_value;
};
