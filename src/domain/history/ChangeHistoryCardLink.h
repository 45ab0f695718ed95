/*
 * Names a card by its kind and its record's id. The constructor is private, so a new link comes
 * from one of the three factories, which fix the kind.
 */
#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QUuid>

/** The card a change-history entry opens. */
class ChangeHistoryCardLink
{
public:
    enum class Kind { Client, Pet, Visit };

    static ChangeHistoryCardLink client(const QUuid &id) { return {Kind::Client, id}; }
    static ChangeHistoryCardLink pet(const QUuid &id) { return {Kind::Pet, id}; }
    static ChangeHistoryCardLink visit(const QUuid &id) { return {Kind::Visit, id}; }

    Kind kind() const { return m_kind; }
    QUuid id() const { return m_id; }

    friend bool operator==(const ChangeHistoryCardLink &, const ChangeHistoryCardLink &) = default;
    friend size_t qHash(const ChangeHistoryCardLink &link, size_t seed = 0) noexcept
    {
        /* Hashes the same two members that equality compares, because QHash needs equal links to
           have equal hashes. */
        return qHashMulti(seed, static_cast<int>(link.m_kind), link.m_id);
    }

private:
    ChangeHistoryCardLink(Kind kind, const QUuid &id) : m_kind(kind), m_id(id) {}

    Kind m_kind;
    QUuid m_id;
};
