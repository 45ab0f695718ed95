#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

/** Removes the metadata segments from a JPEG header; the scan stays untouched. */
class PetPhotoJPEG
{
public:
    struct Segment
    {
        /** The second byte of the marker (0xE1 for APP1). */
        quint8 marker = 0;
        /** The first bytes of the payload, at most 14. */
        QByteArray identifier;

        friend bool operator==(const Segment &, const Segment &) = default;
    };

    struct RecordedSegment
    {
        Segment segment;
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    struct Walk
    {
        QList<RecordedSegment> segments;
        /** Where the start-of-scan marker begins. */
        qsizetype imageStart = 0;
    };

    PetPhotoJPEG() = delete;

    /**
     * The JPEG with comments and every application segment dropped but the JFIF/JFXX and Adobe
     * ones a decoder needs. Throws PetPhotoError (Unreadable) for a malformed header.
     */
    static QByteArray scrub(const QByteArray &jpeg);
    /** The segments before the start of scan, bounds-checked. Throws PetPhotoError (Unreadable). */
    static Walk walk(const QByteArray &jpeg);
    /** Whether the scrub keeps this application segment. */
    static bool kept(const Segment &segment);
};
