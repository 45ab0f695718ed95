/*
 * Checks the renderer in two parts. The ladder tests replace the encoder with one that only
 * reports sizes, so the order of qualities and widths can be followed without encoding real
 * images. The other tests send encoded fixtures through source, crop and render, then decode the
 * JPEG to check its size and colours.
 */
#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoError.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoJPEG.h"
#include "features/pets/photo/PetPhotoRenderer.h"
#include "features/pets/photo/PetPhotoSource.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using PetPhotoAttempt = std::pair<int, double>;

struct PetPhotoLadderCase
{
    const char *label;
    int outputWidth;
    /** The attempt whose JPEG holds exactly the limit; every other one is a byte too large. */
    std::optional<qsizetype> fittingAttempt;
    // The full expected sequence, the successful attempt included, so a needless extra try fails
    // the row too.
    QList<PetPhotoAttempt> attempts;
};

class PetPhotoRendererLadder : public testing::TestWithParam<PetPhotoLadderCase>
{
};

TEST_P(PetPhotoRendererLadder, TriesQualitiesThenSmallerWidths)
{
    const PetPhotoLadderCase &row = GetParam();
    QList<PetPhotoAttempt> attempts;
    // Plays the encoder for `fit` and logs each call. No image is made: the bytes are filler, and
    // only their count against the limit matters.
    const auto encode = [&](int width, double quality) {
        // The size before appending is this attempt's index from 0. An empty `fittingAttempt`
        // equals no index, so in those rows nothing fits.
        const bool fits = row.fittingAttempt == attempts.size();
        attempts.append({width, quality});
        const qsizetype size = PetPhotoRenderer::maximumByteCount + (fits ? 0 : 1);
        return PetPhotoOutput{QByteArray(size, 'x'), width, width * 3 / 4, quality};
    };
    std::optional<PetPhotoOutput> output;
    std::optional<PetPhotoError::Kind> failure;
    try {
        output = PetPhotoRenderer::fit(row.outputWidth, encode);
    } catch (const PetPhotoError &error) {
        failure = error.kind();
    }
    EXPECT_EQ(attempts, row.attempts);
    // A result must carry the width and quality of the last attempt, which shows that the search
    // stopped at the first output within the limit.
    if (row.fittingAttempt) {
        ASSERT_TRUE(output);
        EXPECT_EQ(output->width, row.attempts.last().first);
        EXPECT_EQ(output->quality, row.attempts.last().second);
    } else {
        EXPECT_EQ(failure, PetPhotoError::Kind::CannotEncode);
    }
}

// Takes the qualities from the renderer itself, so the rows using it pin their order and place in
// the sequence, not their values.
QList<PetPhotoAttempt> petPhotoQualitiesAt(int width)
{
    QList<PetPhotoAttempt> attempts;
    for (const double quality : PetPhotoRenderer::qualities)
        attempts.append({width, quality});
    return attempts;
}

// At the starting width every quality is tried, then smaller widths at 0.70 only. In
// "SmallerWidth" the five qualities at 1600 take attempts 0 to 4, 1400 is attempt 5 and 1200 is
// attempt 6, the one that fits. The ladder ends at 800, so a start at 800 has no smaller width to
// fall back on.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoRendererLadder,
    testing::Values(
        PetPhotoLadderCase{"FirstAtTheLimit", 1600, 0, {{1600, 0.82}}},
        PetPhotoLadderCase{"FirstOneByteTooMany", 1600, 1, {{1600, 0.82}, {1600, 0.76}}},
        PetPhotoLadderCase{"SmallerWidth", 1600, 6, petPhotoQualitiesAt(1600) + QList<PetPhotoAttempt>{{1400, 0.70}, {1200, 0.70}}},
        PetPhotoLadderCase{"From1400On", 1400, 5, petPhotoQualitiesAt(1400) + QList<PetPhotoAttempt>{{1200, 0.70}}},
        PetPhotoLadderCase{"NothingFitsAt1000", 1000, std::nullopt,
                           petPhotoQualitiesAt(1000) + QList<PetPhotoAttempt>{{800, 0.70}}},
        PetPhotoLadderCase{"NothingFitsAt800", 800, std::nullopt, petPhotoQualitiesAt(800)}),
    [](const auto &row) { return std::string(row.param.label); });

struct PetPhotoRenderCase
{
    const char *label;
    QSize image;
    double zoom;
    QSize expected;
};

class PetPhotoRendererRender : public testing::TestWithParam<PetPhotoRenderCase>
{
};

TEST_P(PetPhotoRendererRender, MakesAScrubbedFourToThreeJpeg)
{
    const PetPhotoRenderCase &row = GetParam();
    const PetPhotoSource source(
        petPhotoEncoded(petPhotoHalves(row.image.width(), row.image.height(), Qt::red), "png"));
    PetPhotoCrop crop = PetPhotoCrop::centred(source.pixelWidth(), source.pixelHeight());
    crop.zoom = row.zoom;

    const PetPhotoOutput output = PetPhotoRenderer::render(source, crop);
    EXPECT_EQ(QSize(output.width, output.height), row.expected);
    // The first quality of the ladder, so these plain two-colour images fit at once.
    EXPECT_EQ(output.quality, 0.82);
    EXPECT_EQ(QImage::fromData(output.jpeg, "jpeg").size(), row.expected);
    // Scrubbing changes nothing, so the renderer's output has no metadata left to drop.
    EXPECT_EQ(PetPhotoJPEG::scrub(output.jpeg), output.jpeg);
}

// The largest 4:3 area of 2400 x 1500 is 2000 x 1500, scaled down to 1600 x 1200. Zoom 1.28 on 640
// x 480 leaves 500 x 375, scaled up to 640 x 480. 1000 x 800 gives 1000 x 750, which lies between
// both bounds and keeps its size.
INSTANTIATE_TEST_SUITE_P(Cases, PetPhotoRendererRender,
                         testing::Values(PetPhotoRenderCase{"AtMost1600", {2400, 1500}, 1, {1600, 1200}},
                                         PetPhotoRenderCase{"EnlargedTo640", {640, 480}, 1.28, {640, 480}},
                                         PetPhotoRenderCase{"OwnWidth", {1000, 800}, 1, {1000, 750}}),
                         [](const auto &row) { return std::string(row.param.label); });

TEST(PetPhotoRendererOutput, TurnsTheImageUpright)
{
    // Stored standing with the red half on top; orientation 6 shows that half on the right.
    const PetPhotoSource source(
        petPhotoWithOrientation(petPhotoEncoded(petPhotoHalves(480, 640, Qt::red, Qt::blue), "jpeg"), 6));
    const PetPhotoOutput output =
        PetPhotoRenderer::render(source, PetPhotoCrop::centred(source.pixelWidth(), source.pixelHeight()));

    const QImage image = QImage::fromData(output.jpeg, "jpeg");
    ASSERT_EQ(image.size(), QSize(640, 480));
    // The points lie well inside the right and left halves, away from the colour edge at x = 320.
    // The threshold of 200 leaves room for JPEG loss.
    EXPECT_GT(qRed(image.pixel(560, 240)), 200);
    EXPECT_GT(qBlue(image.pixel(80, 240)), 200);
}

TEST(PetPhotoRendererOutput, PutsTransparencyOnWhite)
{
    QImage clear(800, 600, QImage::Format_ARGB32);
    // Transparent pixels have black colour values and JPEG has no alpha channel, so simply
    // dropping the alpha would give black, not white.
    clear.fill(Qt::transparent);
    const PetPhotoSource source(petPhotoEncoded(clear, "png"));
    const PetPhotoOutput output =
        PetPhotoRenderer::render(source, PetPhotoCrop::centred(source.pixelWidth(), source.pixelHeight()));

    const QImage image = QImage::fromData(output.jpeg, "jpeg");
    EXPECT_GT(qGray(image.pixel(400, 300)), 250);
}

} // namespace
