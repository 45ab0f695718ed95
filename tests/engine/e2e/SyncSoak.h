#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class TestSyncCertificates;

/** How a seeded soak ended. */
struct SyncSoakOutcome
{
    /** Store, record and field where the stores and the server disagree; the first first. */
    QStringList differences;
    /** Every step taken, one line each, to follow a failing seed. */
    QStringList trail;
};

/**
 * A seeded working day of a salon with three computers on one sync server over TLS: random
 * edits of shared clients, contacts, pets, visits and tags, trash and restore, passes broken
 * off at random requests, and the server failing, refusing and changing records in between.
 * Then its users settle everything as they would (conflicts decided, refused changes sent
 * again or let go, the trash emptied or restored) and the stores are compared with the
 * server's dataset through their payloads. The same seed takes the same steps.
 */
SyncSoakOutcome runSyncSoak(const TestSyncCertificates &certificates, quint32 seed, int steps);
