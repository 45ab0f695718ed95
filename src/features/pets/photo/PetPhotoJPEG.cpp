/*
 * Walks the segment headers of a JPEG from the start marker to the start of scan and rebuilds the
 * file without its comments and unwanted application segments. `scrub` relies on `walk` for byte
 * ranges that were already bounds-checked, then copies the surviving ranges and everything from
 * the scan marker on. Nothing is decoded or re-encoded, so the picture data keeps its exact bytes.
 */
#include "features/pets/photo/PetPhotoJPEG.h"

#include "features/pets/photo/PetPhotoError.h"

#include <algorithm>

namespace {

// The output is sRGB, which decoders assume without a profile, so APP2 (ICC) goes as well.
struct PetPhotoJPEGKept
{
    quint8 marker;
    QByteArrayView prefix;
};

constexpr PetPhotoJPEGKept petPhotoJPEGKept[] = {
    {0xE0, QByteArrayView("JFIF\0", 5)},
    {0xE0, QByteArrayView("JFXX\0", 5)},
    {0xEE, QByteArrayView("Adobe", 5)},
};

constexpr qsizetype petPhotoJPEGIdentifierLength = 14;

[[noreturn]] void petPhotoJPEGMalformed()
{
    throw PetPhotoError(PetPhotoError::Kind::Unreadable);
}

} // namespace

PetPhotoJPEG::Walk PetPhotoJPEG::walk(const QByteArray &jpeg)
{
    const auto byteAt = [&jpeg](qsizetype at) { return quint8(jpeg[at]); };
    const qsizetype size = jpeg.size();
    if (size < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        petPhotoJPEGMalformed();
    Walk result;
    qsizetype at = 2;
    while (true) {
        // The loop ends only at a start of scan or by throwing, so data that runs out earlier
        // counts as malformed.
        if (size - at < 4 || byteAt(at) != 0xFF)
            petPhotoJPEGMalformed();
        const quint8 marker = byteAt(at + 1);
        if (marker == 0xDA) {
            result.imageStart = at;
            return result;
        }
        // These markers stand alone without a length field, so reading one would misplace every
        // later segment.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // A fill byte: in FF FF E1 the second FF becomes the marker's first byte.
        if (marker == 0xFF) {
            at += 1;
            continue;
        }
        // The big-endian length counts its own two bytes but not the marker. With `at` 2 and
        // length 16, the payload starts at 6 and `end` is 20, one past the segment.
        const qsizetype length = (qsizetype(byteAt(at + 2)) << 8) | byteAt(at + 3);
        if (length < 2 || length > size - at - 2)
            petPhotoJPEGMalformed();
        const qsizetype end = at + 2 + length;
        const qsizetype payload = at + 4;
        Segment segment{marker, jpeg.mid(payload, std::min(end - payload, petPhotoJPEGIdentifierLength))};
        result.segments.append({std::move(segment), at, end});
        at = end;
    }
}

bool PetPhotoJPEG::kept(const Segment &segment)
{
    return std::any_of(std::begin(petPhotoJPEGKept), std::end(petPhotoJPEGKept), [&](const auto &rule) {
        return rule.marker == segment.marker && QByteArrayView(segment.identifier).startsWith(rule.prefix);
    });
}

QByteArray PetPhotoJPEG::scrub(const QByteArray &jpeg)
{
    const Walk walked = walk(jpeg);
    QByteArray result;
    result.reserve(jpeg.size());
    result.append("\xFF\xD8", 2);
    for (const RecordedSegment &recorded : walked.segments) {
        const quint8 marker = recorded.segment.marker;
        if (marker == 0xFE)
            continue;
        // `kept` is false for tables and frame headers too, so it may only decide over application
        // segments.
        const bool application = marker >= 0xE0 && marker <= 0xEF;
        if (application && !kept(recorded.segment))
            continue;
        result.append(QByteArrayView(jpeg).sliced(recorded.begin, recorded.end - recorded.begin));
    }
    result.append(QByteArrayView(jpeg).sliced(walked.imageStart));
    return result;
}
