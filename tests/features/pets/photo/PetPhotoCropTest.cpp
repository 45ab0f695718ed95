/*
 * Checks the crop arithmetic as pure values, without decoding an image. Three tables feed one
 * assertion each: clamping zoom and centre, choosing the output width, and mapping the crop to
 * decoded pixels. The box is 4:3, as wide as the image allows at zoom 1, and shrinks as the zoom
 * grows.
 */
#include "features/pets/photo/PetPhotoCrop.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PetPhotoCrop and outside the anonymous one.
void PrintTo(const PetPhotoCrop &crop, std::ostream *out)
{
    *out << crop.imageWidth << "×" << crop.imageHeight << " zoom " << crop.zoom << " at (" << crop.centerX
         << ", " << crop.centerY << ")";
}

namespace {

struct PetPhotoClampCase
{
    const char *label;
    PetPhotoCrop crop;
    PetPhotoCrop expected;
};

class PetPhotoCropClamped : public testing::TestWithParam<PetPhotoClampCase>
{
};

TEST_P(PetPhotoCropClamped, KeepsZoomAndBoxInRange)
{
    EXPECT_EQ(GetParam().crop.clamped(), GetParam().expected);
}

// Zoom ends at 6 or where the box is 320 pixels wide, whichever is less: 480 / 320 gives 1.5. The
// centre stays half a box from the edges: 1000 × 750 at zoom 2 has a 500 × 375 box, so the least
// centre is 250, 187.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoCropClamped,
    testing::Values(PetPhotoClampCase{"ZoomBelowOne", {1000, 750, 0.5, 500, 375}, {1000, 750, 1, 500, 375}},
                    PetPhotoClampCase{"ZoomAtMostSix", {4000, 3000, 10, 2000, 1500}, {4000, 3000, 6, 2000, 1500}},
                    PetPhotoClampCase{"ZoomDownTo320Pixels", {480, 360, 10, 240, 180}, {480, 360, 1.5, 240, 180}},
                    PetPhotoClampCase{"CentreAtOrigin", {1000, 750, 2, 0, 0}, {1000, 750, 2, 250, 187.5}},
                    PetPhotoClampCase{"CentrePastTheEdge", {1000, 1000, 1, 5000, -40}, {1000, 1000, 1, 500, 375}}),
    [](const auto &row) { return std::string(row.param.label); });

struct PetPhotoOutputWidthCase
{
    const char *label;
    PetPhotoCrop crop;
    int expected;
};

class PetPhotoCropOutputWidth : public testing::TestWithParam<PetPhotoOutputWidthCase>
{
};

TEST_P(PetPhotoCropOutputWidth, IsBetween640And1600InStepsOfFour)
{
    EXPECT_EQ(GetParam().crop.outputWidth(), GetParam().expected);
}

// A 500 pixel box is raised to 640 and a 4000 pixel one lowered to 1600. In between the width is
// rounded down, 1003.7 to 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoCropOutputWidth,
    testing::Values(PetPhotoOutputWidthCase{"CropWidth", {1000, 750, 1, 500, 375}, 1000},
                    PetPhotoOutputWidthCase{"EnlargedTo640", {1000, 750, 2, 500, 375}, 640},
                    PetPhotoOutputWidthCase{"AtMost1600", {4000, 3000, 1, 2000, 1500}, 1600},
                    PetPhotoOutputWidthCase{"DownToMultipleOfFour", {1003.7, 1000, 1, 500, 500}, 1000}),
    [](const auto &row) { return std::string(row.param.label); });

struct PetPhotoPixelRectCase
{
    const char *label;
    PetPhotoCrop crop;
    double scale;
    QSize decoded;
    QRect expected;
};

class PetPhotoCropPixelRect : public testing::TestWithParam<PetPhotoPixelRectCase>
{
};

TEST_P(PetPhotoCropPixelRect, IsFourToThreeInsideTheDecode)
{
    const PetPhotoPixelRectCase &row = GetParam();
    EXPECT_EQ(row.crop.pixelRect(row.scale, row.decoded.width(), row.decoded.height()), row.expected);
}

// The centre is clamped first: at the right edge 2000 becomes 1500, so the box starts at 1000. At
// half scale the top edge 375 becomes 187.5 and rounds to 188. Labels become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetPhotoCropPixelRect,
    testing::Values(
        PetPhotoPixelRectCase{"WholeImage", {1000, 750, 1, 500, 375}, 1, {1000, 750}, {0, 0, 1000, 750}},
        PetPhotoPixelRectCase{"Square", {1000, 1000, 1, 500, 500}, 1, {1000, 1000}, {0, 125, 1000, 750}},
        PetPhotoPixelRectCase{"RightEdge", {2000, 750, 1, 2000, 375}, 1, {2000, 750}, {1000, 0, 1000, 750}},
        PetPhotoPixelRectCase{"HalfScaleRoundsHalvesUp", {2000, 1500, 2, 1000, 750}, 0.5, {1000, 750},
                              {250, 188, 500, 375}}),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
