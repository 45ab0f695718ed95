#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QHashFunctions>

/**
 * Base of the small error enumerations without payloads (the parse errors of user input):
 * a derived class names its cases and its domain; the code is the case's position from 0.
 */
class CaseError : public TandorError
{
public:
    int code() const override { return m_position; }

    friend bool operator==(const CaseError &a, const CaseError &b)
    {
        return a.m_position == b.m_position && a.domain() == b.domain();
    }
    friend size_t qHash(const CaseError &error, size_t seed = 0) noexcept
    {
        return ::qHash(error.m_position, seed);
    }

protected:
    explicit CaseError(int position) : m_position(position) {}

private:
    int m_position;
};
