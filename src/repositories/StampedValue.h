#pragma once

#include <QtCore/QtGlobal>

#include <optional>
#include <utility>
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

    /** The kept value when `stamps` are those it was read at; null otherwise. */
    const T *find(const std::vector<qint64> &stamps) const
    {
        return m_value && m_stamps == stamps ? &*m_value : nullptr;
    }
    /** Keeps a value read elsewhere at `stamps`. */
    void keep(std::vector<qint64> stamps, T value)
    {
        m_value = std::move(value);
        m_stamps = std::move(stamps);
    }

private:
    std::vector<qint64> m_stamps;
    std::optional<T> m_value;
};
