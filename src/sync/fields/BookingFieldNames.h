#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

/** Payload fields that a local update may change, for the two kinds of schema 5. */
class BookingFieldNames
{
public:
    BookingFieldNames() = delete;

    /** Only the decision: everything else of an intake is the server's. */
    static const QSet<QString> &intakeUpdatable();
    static const QSet<QString> &observationUpdatable();
    /** What the create of a pet fact lists as changed, in payload order. */
    static const QStringList &observationAll();
};
