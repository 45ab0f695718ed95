/*
 * Checks the JPEG scrubber on three kinds of input: a hand-built stream compared byte by byte,
 * real encoder output that must still decode, and malformed streams that must be rejected as
 * unreadable. The hand-built streams share one start marker and one scan, and the segments between
 * them are what varies.
 */
#include "features/pets/photo/PetPhotoError.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoJPEG.h"

#include <QtGui/QColorSpace>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray petPhotoJPEGBytes(const char *text)
{
    return QByteArray(text, qstrlen(text));
}

const QByteArray petPhotoJPEGStart("\xFF\xD8", 2);
// A start-of-scan segment of length 8, then image data and the end marker. The FF 00 inside the
// data is a stuffed FF, not a marker, so a scrubber that searched the scan for markers carelessly
// would damage it.
const QByteArray petPhotoJPEGScan = QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10)
                                    + QByteArray("\x12\xFF\x00\x34\xFF\xD9", 6);

QList<quint8> petPhotoJPEGMarkers(const QByteArray &jpeg)
{
    QList<quint8> markers;
    for (const PetPhotoJPEG::RecordedSegment &recorded : PetPhotoJPEG::walk(jpeg).segments)
        markers.append(recorded.segment.marker);
    return markers;
}

TEST(PetPhotoJPEGScrub, DropsCommentsAndMetadataAndKeepsTheRestByteForByte)
{
    const QByteArray jfif = petPhotoSegment(0xE0, QByteArray("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
    const QByteArray adobe = petPhotoSegment(0xEE, petPhotoJPEGBytes("Adobe\0\x64\0\0\0\0\x01"));
    const QByteArray tables = petPhotoSegment(0xDB, QByteArray(65, '\x07'));
    const QByteArray frame = petPhotoSegment(0xC0, QByteArray("\x08\0\x10\0\x10\x01\x01\x11\0", 9));
    // JFIF and Adobe segments stay, while the E0 segment reading "JFIFx" goes, so the marker alone
    // does not decide. FF D3 is a marker without a length field, and the FF after it is a fill
    // byte before the frame's own FF C0; the expected output contains neither.
    const QByteArray input =
        petPhotoJPEGStart + jfif + petPhotoSegment(0xE1, QByteArray("Exif\0\0MM\0\x2A", 10))
        + petPhotoSegment(0xE1, petPhotoJPEGBytes("http://ns.adobe.com/xap/1.0/")) + petPhotoSegment(0xFE, "Kommentar")
        + petPhotoSegment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14))
        + petPhotoSegment(0xE0, petPhotoJPEGBytes("JFIFx")) + petPhotoSegment(0xED, petPhotoJPEGBytes("Photoshop 3.0"))
        + adobe + tables + QByteArray("\xFF\xD3\xFF", 3) + frame + petPhotoJPEGScan;

    EXPECT_EQ(PetPhotoJPEG::scrub(input), petPhotoJPEGStart + jfif + adobe + tables + frame + petPhotoJPEGScan);
}

TEST(PetPhotoJPEGScrub, CleansOurOwnEncoderOutput)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.setText(u"Description"_s, u"Bello im Garten"_s);
    image.setColorSpace(QColorSpace::DisplayP3);
    const QByteArray written = petPhotoEncoded(image, "jpeg");
    // Text and colour space must really have produced a comment and an ICC segment, otherwise the
    // checks below would pass with nothing to remove.
    ASSERT_TRUE(petPhotoJPEGMarkers(written).contains(0xFE));
    ASSERT_TRUE(petPhotoJPEGMarkers(written).contains(0xE2));

    const QByteArray scrubbed = PetPhotoJPEG::scrub(written);
    const QList<quint8> markers = petPhotoJPEGMarkers(scrubbed);
    EXPECT_FALSE(markers.contains(0xFE));
    EXPECT_FALSE(markers.contains(0xE1));
    EXPECT_FALSE(markers.contains(0xE2));
    EXPECT_EQ(QImage::fromData(scrubbed).size(), QSize(64, 48));
    // A second pass finds nothing more to drop, so scrubbing already scrubbed bytes leaves them as
    // they are.
    EXPECT_EQ(PetPhotoJPEG::scrub(scrubbed), scrubbed);
}

struct PetPhotoMalformedCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *label;
    QByteArray bytes;
};

class PetPhotoJPEGMalformed : public testing::TestWithParam<PetPhotoMalformedCase>
{
};

TEST_P(PetPhotoJPEGMalformed, IsUnreadable)
{
    // Stays empty when nothing is thrown, which then fails the comparison below.
    std::optional<PetPhotoError::Kind> failure;
    try {
        PetPhotoJPEG::scrub(GetParam().bytes);
    } catch (const PetPhotoError &error) {
        failure = error.kind();
    }
    EXPECT_EQ(failure, PetPhotoError::Kind::Unreadable);
}

// Each row breaks one rule of the segment walk. A length of 1 cannot even cover the two length
// bytes, and FF F0 claims 65520 bytes where only four follow. That literal is split before "Exif"
// because the E would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoJPEGMalformed,
    testing::Values(
        PetPhotoMalformedCase{"Empty", {}},
        PetPhotoMalformedCase{"NoStartOfImage", QByteArray("\x89PNG\r\n\x1A\n", 8) + petPhotoJPEGScan},
        PetPhotoMalformedCase{"EndsBeforeScan", petPhotoJPEGStart + petPhotoSegment(0xE0, "JFIF")},
        PetPhotoMalformedCase{"LengthBelowTwo", petPhotoJPEGStart + QByteArray("\xFF\xE0\x00\x01", 4) + petPhotoJPEGScan},
        PetPhotoMalformedCase{"SegmentPastTheEnd", petPhotoJPEGStart + QByteArray("\xFF\xE1\xFF\xF0" "Exif", 8)},
        PetPhotoMalformedCase{"NoMarkerWhereOneBelongs", petPhotoJPEGStart + QByteArray(6, '\x11') + petPhotoJPEGScan}),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
