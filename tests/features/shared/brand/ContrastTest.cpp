#include "features/shared/brand/AppPalette.h"
#include "features/shared/widgets/LocalModeBadge.h"
#include "features/sync/SyncTestBadge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

double channelLuminance(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// WCAG 2 relative luminance, of the colour as drawn over `ground`.
double luminance(const QColor &color, const QColor &ground)
{
    const double alpha = color.alphaF();
    const auto drawn = [alpha](double over, double under) { return over * alpha + under * (1 - alpha); };
    return 0.2126 * channelLuminance(drawn(color.redF(), ground.redF()))
        + 0.7152 * channelLuminance(drawn(color.greenF(), ground.greenF()))
        + 0.0722 * channelLuminance(drawn(color.blueF(), ground.blueF()));
}

double contrastRatio(const QColor &foreground, const QColor &background)
{
    const double front = luminance(foreground, background);
    const double back = luminance(background, background);
    return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

// Small text needs the body-text ratio; dividers are no text and need only to stand apart.
constexpr double textContrast = 4.5;
constexpr double dividerContrast = 1.5;

using PaletteColor = std::function<QColor(const QPalette &)>;

PaletteColor role(QPalette::ColorRole colorRole)
{
    return [colorRole](const QPalette &palette) { return palette.color(colorRole); };
}

PaletteColor badgeLine(StoreEnvironment environment, bool warning)
{
    for (const LocalModeBadge::Line &line : LocalModeBadge::lines(environment)) {
        if (line.isWarning == warning)
            return [line](const QPalette &palette) { return LocalModeBadge::lineColor(line, palette); };
    }
    ADD_FAILURE() << "no such badge line";
    return role(QPalette::WindowText);
}

struct ContrastRow
{
    const char *what;
    PaletteColor foreground;
    PaletteColor background;
    double minimum;
};

TEST(Contrast, TheRatioRunsFromOneToTwentyOne)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
}

TEST(Contrast, SecondaryTextsTheImportBadgeAndDividersStandOutInBothPalettes)
{
    const PaletteColor sidebar = &AppPalette::sidebarBackground;
    const ContrastRow rows[] = {
        {"secondary text on the window", role(QPalette::PlaceholderText), role(QPalette::Window), textContrast},
        {"secondary text on a list", role(QPalette::PlaceholderText), role(QPalette::Base), textContrast},
        {"secondary text on the sidebar", role(QPalette::PlaceholderText), sidebar, textContrast},
        {"import-review badge on the sidebar", badgeLine(StoreEnvironment::ImportReview, true), sidebar, textContrast},
        {"local-only line on the sidebar", badgeLine(StoreEnvironment::ImportReview, false), sidebar, textContrast},
        {"test-server line on the sidebar",
         [](const QPalette &palette) { return SyncTestBadge::lineColor(SyncTestBadgeModel::Tone::Purple, palette); },
         sidebar, textContrast},
        {"divider beside a column", role(QPalette::Mid), role(QPalette::Window), dividerContrast},
        {"divider beside the sidebar", role(QPalette::Mid), sidebar, dividerContrast},
    };
    const std::pair<const char *, QPalette> palettes[] = {{"light", AppPalette::light()},
                                                          {"dark", AppPalette::dark()}};
    for (const auto &[name, palette] : palettes) {
        for (const ContrastRow &row : rows) {
            EXPECT_GE(contrastRatio(row.foreground(palette), row.background(palette)), row.minimum)
                << name << ": " << row.what;
        }
    }
}

} // namespace
