/*
 * Measures whether texts, selections and dividers stand out enough from their background in the
 * light and the dark palette. Colours are turned into relative luminance and then into a ratio
 * from 1 to 21, which is compared with a minimum for the kind of element. Table rows hold
 * functions from palette to colour, so that one row serves both palettes. The last test works on
 * live widgets that were built under one appearance and then switched to the other.
 */
#include "features/AppearanceRestorer.h"
#include "features/ViewShots.h"
#include "features/settings/SettingsCard.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/cards/CardViewHost.h"
#include "features/shared/widgets/LocalModeBadge.h"
#include "features/shared/widgets/SegmentButton.h"
#include "features/statistics/StatisticsBreakdownPanel.h"
#include "features/sync/SyncTestBadge.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace {

// Undoes the sRGB curve for a channel from 0 to 1. Small values are on a straight line, the rest
// on a power curve: 0.5 becomes about 0.214.
double channelLuminance(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// WCAG 2 relative luminance, of the colour as drawn over `ground`.
double luminance(const QColor &color, const QColor &ground)
{
    // A translucent colour is mixed with the ground first, since the eye sees the mixture. Black
    // at half opacity on white is drawn as 0.5.
    const double alpha = color.alphaF();
    const auto drawn = [alpha](double over, double under) { return over * alpha + under * (1 - alpha); };
    return 0.2126 * channelLuminance(drawn(color.redF(), ground.redF()))
        + 0.7152 * channelLuminance(drawn(color.greenF(), ground.greenF()))
        + 0.0722 * channelLuminance(drawn(color.blueF(), ground.blueF()));
}

// The lighter of the two goes on top, so the result is at least 1 whichever is which. The
// arguments still differ in one point: the foreground is blended over the background.
double contrastRatio(const QColor &foreground, const QColor &background)
{
    const double front = luminance(foreground, background);
    // Blending a colour with itself gives that colour back, so the background counts as opaque
    // whatever its alpha.
    const double back = luminance(background, background);
    // Black on white gives 1.05 / 0.05 = 21, and equal colours give 1. The added 0.05 also keeps
    // the divisor above zero for black.
    return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

// Small text needs the body-text ratio, a selection the ratio of interface parts; dividers are
// no text and need only to stand apart.
constexpr double textContrast = 4.5;
constexpr double selectionContrast = 3.0;
constexpr double dividerContrast = 1.5;

using PaletteColor = std::function<QColor(const QPalette &)>;

// Delays the lookup until a palette is given, as the rows are written before one is chosen.
PaletteColor role(QPalette::ColorRole colorRole)
{
    return [colorRole](const QPalette &palette) { return palette.color(colorRole); };
}

// Finds the first line with the wanted warning flag and returns a function for its colour. The
// line is captured by copy because the function is called after the loop has ended.
PaletteColor badgeLine(StoreEnvironment environment, bool warning)
{
    for (const LocalModeBadge::Line &line : LocalModeBadge::lines(environment)) {
        if (line.isWarning == warning)
            return [line](const QPalette &palette) { return LocalModeBadge::lineColor(line, palette); };
    }
    // Marks the test as failed but lets it go on, so a callable function has to be returned; an
    // empty one would throw when a row uses it.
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

// Evaluates every row once per palette, so eight rows make sixteen checks. Expectations do not
// stop the loop, and the message names palette and row, which shows all weak pairs in one run.
void expectInBothPalettes(std::span<const ContrastRow> rows)
{
    const std::pair<const char *, QPalette> palettes[] = {{"light", AppPalette::light()},
                                                          {"dark", AppPalette::dark()}};
    for (const auto &[name, palette] : palettes) {
        for (const ContrastRow &row : rows) {
            EXPECT_GE(contrastRatio(row.foreground(palette), row.background(palette)), row.minimum)
                << name << ": " << row.what;
        }
    }
}

// Checks the two ends of the scale, so that the thresholds used below rest on a correct formula.
TEST(Contrast, TheRatioRunsFromOneToTwentyOne)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
}

// The same secondary text colour is tested on three grounds, as a value that is readable on the
// window may fail on the sidebar.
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
    expectInBothPalettes(rows);
}

// Two things are required of the fill: it must differ from what surrounds it, and the text on it
// must be readable. The fill therefore serves as foreground in two rows and as background in the
// third.
TEST(Contrast, TheChosenSegmentOfAFilterStandsOutInBothPalettes)
{
    const PaletteColor fill = &SegmentButton::selectedFill;
    const ContrastRow rows[] = {
        {"chosen segment on the window", fill, role(QPalette::Window), selectionContrast},
        {"chosen segment beside a raised one", fill, role(QPalette::Button), selectionContrast},
        {"text on the chosen segment", &SegmentButton::selectedText, fill, textContrast},
    };
    expectInBothPalettes(rows);

    // The segment is drawn in that fill.
    for (const QPalette &palette : {AppPalette::light(), AppPalette::dark()}) {
        SegmentButton segment;
        segment.setText(QStringLiteral("Hunde"));
        segment.setPalette(palette);
        segment.setChecked(true);
        segment.resize(80, 26);
        // Grabbing renders the widget without showing it on screen.
        const QImage drawn = segment.grab().toImage();
        // The point lies at half the height of 26 and close to the left edge, where the fill is
        // expected and not the text.
        EXPECT_EQ(drawn.pixelColor(4, 13).rgb(), SegmentButton::selectedFill(palette).rgb());
    }
}

// Catches colours that a widget keeps from the time it was built. Each direction is tried, since a
// light text left over from dark fails on a light ground and the reverse holds too.
TEST(Contrast, WidgetsBuiltUnderOneAppearanceReadWellAfterASwitchToTheOther)
{
    // Declared ahead of the loop so that it spans every palette change made there.
    const AppearanceRestorer restorer;
    const std::pair<AppearanceMode, AppearanceMode> switches[] = {
        {AppearanceMode::Dark, AppearanceMode::Light}, {AppearanceMode::Light, AppearanceMode::Dark}};
    for (const auto &[built, shown] : switches) {
        const std::string name = shown == AppearanceMode::Light ? "dark to light" : "light to dark";
        AppPalette::apply(built);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *card = new SettingsCard(QStringLiteral("Organisation"), QStringLiteral("tag"), &window);
        auto *badge = new LocalModeBadge(StoreEnvironment::ImportReview, &window);
        auto *chart = new StatisticsBreakdownPanel({QStringLiteral("Leistungen"), QStringLiteral("Leer"),
                                                    std::nullopt, true},
                                                   &window);
        column->addWidget(card);
        column->addWidget(badge);
        column->addWidget(chart);
        window.show();
        // Lets the widgets take on the first appearance completely before the switch; otherwise
        // they might see just the second one.
        QApplication::processEvents();

        AppPalette::apply(shown);
        // Palette changes reach some widgets through events, so these have to run before any
        // colour is read.
        QApplication::processEvents();
        // Read after the switch, so that the ground belongs to the appearance now shown.
        const QPalette palette = QApplication::palette();
        const QColor ground = palette.color(QPalette::Window);

        QLabel *title = cardViewLabel(card, QStringLiteral("Organisation"));
        ASSERT_NE(title, nullptr);
        EXPECT_GE(contrastRatio(title->palette().color(QPalette::WindowText), ground), textContrast)
            << name << ": settings title";
        // The badge belongs to the sidebar, so its lines are measured against that background and
        // not against the window.
        const QList<QLabel *> lines = badge->findChildren<QLabel *>();
        int texts = 0;
        for (const QLabel *line : lines) {
            if (line->text().isEmpty())
                continue;
            ++texts;
            EXPECT_GE(contrastRatio(line->palette().color(QPalette::WindowText),
                                    AppPalette::sidebarBackground(palette)),
                      textContrast)
                << name << ": sidebar footer line " << line->text().toStdString();
        }
        // With no texts the loop would pass without checking anything. The assertion on the axes
        // below guards against the same.
        EXPECT_GT(texts, 0) << name;
        ASSERT_NE(chart->chartView(), nullptr);
        const QList<QAbstractAxis *> axes = chart->chartView()->chart()->axes();
        ASSERT_FALSE(axes.isEmpty());
        // An axis holds its own label colour apart from the widget palette, so it has to be
        // checked separately.
        for (const QAbstractAxis *axis : axes)
            EXPECT_GE(contrastRatio(axis->labelsColor(), ground), textContrast) << name << ": chart axis labels";
        // Resized after the checks, for the picture alone.
        window.resize(480, 520);
        ViewShots::shoot(window, shown == AppearanceMode::Light ? QStringLiteral("appearance-switched-to-light")
                                                                : QStringLiteral("appearance-switched-to-dark"),
                         false);
    }
}

} // namespace
