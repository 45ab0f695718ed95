#pragma once

#include "domain/sync/PendingMutationRecord.h"

#include <QtWidgets/QWidget>

/** One entry of this device's change queue as one line. */
class MutationRow : public QWidget
{
    Q_OBJECT

public:
    /** The line's texts, left to right. */
    struct Texts
    {
        /** "#" and the local sequence. */
        QString sequence;
        /** The kind of record, " · " and the operation. */
        QString title;
        /** "Demo" for a change of the demo data, else empty. */
        QString origin;
        QString state;
        QString enqueuedAt;

        friend bool operator==(const Texts &, const Texts &) = default;
    };

    explicit MutationRow(const PendingMutationRecord &mutation, QWidget *parent = nullptr);

    static Texts texts(const PendingMutationRecord &mutation);

    const PendingMutationRecord &mutation() const { return m_mutation; }

private:
    PendingMutationRecord m_mutation;
};
