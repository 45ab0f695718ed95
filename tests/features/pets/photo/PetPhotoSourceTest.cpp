/*
 * Hands picture bytes, built in memory or written to a temporary folder, to PetPhotoSource and
 * checks what comes back: type, upright size and data when they are accepted, or the kind of
 * PetPhotoError when they are refused. Most tests of a refusal go through petPhotoSourceFailure,
 * which turns the exception into a value that can be compared. A table of named cases covers the
 * in-memory input, and separate tests cover the German error text, reading from a path and
 * decoding to a limited size.
 */
#include "features/pets/photo/PetPhotoError.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoSource.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using PetPhotoSourceKind = PetPhotoError::Kind;

// Gives the kind of the PetPhotoError that the call throws, or nullopt when it returns normally.
// Exceptions of other types are not caught here and fail the running test.
std::optional<PetPhotoSourceKind> petPhotoSourceFailure(const std::function<void()> &read)
{
    try {
        read();
    } catch (const PetPhotoError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// A bitmap header announcing a huge image, without its pixels.
QByteArray petPhotoHugeBitmapHeader(int width, int height)
{
    // A tiny real bitmap supplies a well-formed header. Only its two size fields are changed, so
    // the result stays a few bytes long while claiming millions of pixels.
    QByteArray header = petPhotoEncoded(QImage(4, 4, QImage::Format_RGB32), "bmp");
    // Bitmap fields are little-endian, so the lowest byte goes first: 12000 is 0x2EE0 and is
    // written as E0 2E 00 00.
    const auto put = [&header](int at, qint32 value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(18, width);
    put(22, height);
    return header;
}

// One row of the table. Without an error the bytes must be accepted and the last three fields are
// compared; with an error those fields keep their defaults and are not looked at.
struct PetPhotoSourceCase
{
    const char *label;
    // A function, so that a picture is encoded when its case runs and not while the suite is being
    // registered before the tests start.
    std::function<QByteArray()> bytes;
    std::optional<PetPhotoSourceKind> error;
    QString typeIdentifier = {};
    int width = 0;
    int height = 0;
};

class PetPhotoSourceFromData : public testing::TestWithParam<PetPhotoSourceCase>
{
};

TEST_P(PetPhotoSourceFromData, ReadsTypeAndUprightSizeOrRefuses)
{
    const PetPhotoSourceCase &row = GetParam();
    // Accepted formats depend on the installed Qt image plugins. The check comes before the bytes
    // are built, because encoding the picture needs the plugin too.
    if (!row.error && !QImageReader::supportedImageFormats().contains(row.typeIdentifier.toLatin1()))
        GTEST_SKIP() << "no image plugin for " << qPrintable(row.typeIdentifier);
    const QByteArray bytes = row.bytes();
    std::optional<PetPhotoSource> source;
    // The constructor throws out of emplace on a refusal and leaves the optional empty, so it
    // holds a source only if the bytes were accepted.
    EXPECT_EQ(petPhotoSourceFailure([&] { source.emplace(bytes); }), row.error);
    if (!source)
        return;
    EXPECT_EQ(source->typeIdentifier(), row.typeIdentifier);
    EXPECT_EQ(source->pixelWidth(), row.width);
    EXPECT_EQ(source->pixelHeight(), row.height);
    // The source must hand back the bytes it was given, not a newly encoded picture.
    EXPECT_EQ(source->data(), bytes);
}

// Stored 240 wide and 320 high, which is below the minimum width as it stands. Orientation 6 makes
// it 320 × 240 and acceptable; orientation 1 leaves it too narrow.
QByteArray petPhotoStandingJPEG()
{
    return petPhotoEncoded(petPhotoHalves(240, 320, Qt::red), "jpeg");
}

// Rows sit on both sides of each limit: 320 × 240 passes while 319 × 240 and 400 × 239 do not, and
// 12000 × 9000 is 108 million pixels against 64,144,128 for 9248 × 6936. Zeros of exactly the byte
// limit get past the size check and fail as Unreadable; one byte more is FileTooLarge. Literals
// with embedded zeros need their explicit length, or they would end at the first zero, and they
// are split before "ftyp" because the f would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoSourceFromData,
    testing::Values(
        PetPhotoSourceCase{"NotAnImage", [] { return QByteArray("Hallo, kein Bild."); }, PetPhotoSourceKind::Unreadable},
        PetPhotoSourceCase{"Empty", [] { return QByteArray(); }, PetPhotoSourceKind::Unreadable},
        PetPhotoSourceCase{"HeicSignature",
                           [] { return QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24); },
                           PetPhotoSourceKind::HeicUnsupported},
        PetPhotoSourceCase{"AvifCompatibleBrand",
                           [] { return QByteArray("\0\0\0\x1C" "ftypisom\0\0\0\0mp41avifmiaf", 28); },
                           PetPhotoSourceKind::HeicUnsupported},
        PetPhotoSourceCase{"SmallestPng", [] { return petPhotoEncoded(petPhotoHalves(320, 240, Qt::red), "png"); },
                           std::nullopt, u"png"_s, 320, 240},
        PetPhotoSourceCase{"NarrowPng", [] { return petPhotoEncoded(petPhotoHalves(319, 240, Qt::red), "png"); },
                           PetPhotoSourceKind::TooSmall},
        PetPhotoSourceCase{"LowPng", [] { return petPhotoEncoded(petPhotoHalves(400, 239, Qt::red), "png"); },
                           PetPhotoSourceKind::TooSmall},
        PetPhotoSourceCase{"JpegTurnedUpright", [] { return petPhotoWithOrientation(petPhotoStandingJPEG(), 6); },
                           std::nullopt, u"jpeg"_s, 320, 240},
        PetPhotoSourceCase{"JpegStandingUpright", [] { return petPhotoWithOrientation(petPhotoStandingJPEG(), 1); },
                           PetPhotoSourceKind::TooSmall},
        PetPhotoSourceCase{"Webp", [] { return petPhotoEncoded(petPhotoHalves(400, 300, Qt::red), "webp"); },
                           std::nullopt, u"webp"_s, 400, 300},
        PetPhotoSourceCase{"Tiff", [] { return petPhotoEncoded(petPhotoHalves(400, 300, Qt::red), "tiff"); },
                           std::nullopt, u"tiff"_s, 400, 300},
        PetPhotoSourceCase{"OverHundredMegapixels", [] { return petPhotoHugeBitmapHeader(12000, 9000); },
                           PetPhotoSourceKind::PictureTooLarge},
        // A phone sold as 64 megapixels takes a little more than 64 million.
        PetPhotoSourceCase{"SixtyFourMegapixelPhone", [] { return petPhotoHugeBitmapHeader(9248, 6936); },
                           std::nullopt, u"bmp"_s, 9248, 6936},
        PetPhotoSourceCase{"ExactlyTheByteLimit",
                           [] { return QByteArray(PetPhotoSource::maximumByteCount, '\0'); }, PetPhotoSourceKind::Unreadable},
        PetPhotoSourceCase{"OverTheByteLimit",
                           [] { return QByteArray(PetPhotoSource::maximumByteCount + 1, '\0'); },
                           PetPhotoSourceKind::FileTooLarge}),
    [](const auto &row) { return std::string(row.param.label); });

// The bytes handed over are tiny and only the announced picture is huge, so the message has to
// speak of megapixels and not of the file size.
TEST(PetPhotoSourceFromData, APictureOverTheMegapixelLimitIsNamedByItsSizeNotItsFile)
{
    try {
        PetPhotoSource source(petPhotoHugeBitmapHeader(12000, 9000));
        // Reached only when the constructor did not throw; without it an accepted picture would
        // pass the test silently.
        ADD_FAILURE() << "accepted";
    } catch (const PetPhotoError &error) {
        EXPECT_EQ(error.germanDescription(), u"Das Bild ist zu groß (höchstens 100 Megapixel)."_s);
    }
}

TEST(PetPhotoSourceFromFile, RefusesWhatIsNoRegularFileOrTooLarge)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(u"pipe"_s);
    // Opening a pipe for reading normally blocks until a writer appears, so reading it like a
    // regular file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse, so the size check alone must refuse it.
    QFile large(folder.filePath(u"large.jpg"_s));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(PetPhotoSource::maximumByteCount + 1));
    large.close();

    const auto failure = [](const QString &path) {
        return petPhotoSourceFailure([&] { PetPhotoSource::contentsOf(path); });
    };
    EXPECT_EQ(failure(folder.path()), PetPhotoSourceKind::Unreadable);
    EXPECT_EQ(failure(fifo), PetPhotoSourceKind::Unreadable);
    EXPECT_EQ(failure(folder.filePath(u"missing.png"_s)), PetPhotoSourceKind::Unreadable);
    EXPECT_EQ(failure(large.fileName()), PetPhotoSourceKind::FileTooLarge);
}

TEST(PetPhotoSourceFromFile, ReadsAnImageFile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Foto.png"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(petPhotoEncoded(petPhotoHalves(640, 480, Qt::red), "png"));
    // Closing flushes the buffered bytes, so the read by path below sees the whole file.
    file.close();

    const PetPhotoSource source = PetPhotoSource::contentsOf(file.fileName());
    EXPECT_EQ(source.typeIdentifier(), u"png"_s);
    EXPECT_EQ(source.pixelWidth(), 640);
    EXPECT_EQ(source.pixelHeight(), 480);
}

TEST(PetPhotoSourceDecode, IsUprightAndNoLargerThanAsked)
{
    // Stored 240 × 480 with the red half on top; orientation 6 turns that half to the right.
    const PetPhotoSource source(
        petPhotoWithOrientation(petPhotoEncoded(petPhotoHalves(240, 480, Qt::red, Qt::blue), "jpeg"), 6));
    // The turn swaps the stored sides, so the width is now the former height.
    ASSERT_EQ(source.pixelWidth(), 480);

    // A limit above the picture's own size must not enlarge it.
    const QImage full = source.orientedImage(10'000);
    EXPECT_EQ(full.size(), QSize(480, 240));
    // The limit applies to the longer side: 480 shrinks to 120, a quarter, so 240 becomes 60.
    const QImage small = source.orientedImage(120);
    EXPECT_EQ(small.size(), QSize(120, 60));
    // Column 110 of 120 lies in the right half and column 10 in the left, both well away from the
    // border. JPEG is lossy, so the colours are compared with a threshold and not with 255.
    EXPECT_GT(qRed(small.pixel(110, 30)), 200);
    EXPECT_GT(qBlue(small.pixel(10, 30)), 200);
}

} // namespace
