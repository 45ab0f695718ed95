/*
 * Checks the widgets and models that show a card's tags: chip rows with their overflow popup, the
 * banner for important flags, the card header and the short overview. The model tests fill plain
 * structs and compare the derived texts and lists; the widget tests build the same data into real
 * widgets and look at counts, visibility and geometry. viewsFullHeader() supplies one richly
 * filled card that both the header test and the compact row test use. Several tests also hand
 * their widgets to ViewShots for pictures.
 */
#include "OrganisationTags.h"
#include "features/ViewShots.h"

#include "features/organisation/CardHeader.h"
#include "features/organisation/ShortOverview.h"
#include "features/organisation/ShortOverviewModel.h"
#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/cards/ColorMarkedFrame.h"

#include "support/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const auto viewsImportant = TagImportance(TagImportanceValue::Important);
const auto viewsHint = TagImportance(TagImportanceValue::Hint);

// Names are numbered from 1, so the last chip of five is "Gruppe 5".
QList<AppliedTag> viewsGroups(int count)
{
    QList<AppliedTag> tags;
    for (int index = 1; index <= count; ++index)
        tags.append(OrganisationTags::group(u"Gruppe "_s + QString::number(index)));
    return tags;
}

TEST(TagChipRow, ShowsUpToTheLimitThenAnOverflowButton)
{
    // Each entry gives the number of tags, the limit and whether an overflow button is expected.
    // Exactly as many tags as the limit needs no button; 5 tags with a limit of 2 show two chips
    // and "+3".
    const std::tuple<int, int, bool> rows[] = {{3, 3, false}, {4, 3, true}, {2, 2, false}, {5, 2, true}};
    for (const auto &[count, visible, overflow] : rows) {
        const TagChipRow row(viewsGroups(count), visible, true);
        EXPECT_EQ(row.chips().size(), std::min(count, visible)) << count;
        EXPECT_TRUE(row.chips().first()->isCompact());
        // The assertion stops the test before a missing button would be dereferenced below.
        ASSERT_EQ(row.overflowButton() != nullptr, overflow) << count;
        if (overflow) {
            EXPECT_EQ(row.overflowButton()->text(), u"+"_s + QString::number(count - visible));
            EXPECT_EQ(row.overflowButton()->toolTip(), u"Weitere Markierungen anzeigen"_s);
        }
    }
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // The layout gives the row to host, which deletes it. The host is shown first because a child
    // of a hidden window is invisible anyway, and the check would then prove nothing about empty
    // rows.
    auto *empty = new TagChipRow({}, 3, true);
    layout->addWidget(empty);
    host.show();
    EXPECT_FALSE(empty->isVisible());
}

TEST(TagChipRow, OverflowOpensEveryChipInAPopupThatEscCloses)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *row = new TagChipRow(viewsGroups(5), 2, true);
    layout->addWidget(row);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    row->overflowButton()->click();
    ASSERT_TRUE(row->showsAll());
    // The popup repeats all five tags, including the two already visible in the row, and in full
    // size although the row itself is compact.
    const QList<TagChip *> all = row->allChipsPopup()->findChildren<TagChip *>();
    ASSERT_EQ(all.size(), 5);
    for (const TagChip *chip : all)
        EXPECT_FALSE(chip->isCompact());
    EXPECT_EQ(all.last()->shownName(), u"Gruppe 5"_s);
    ViewShots::shoot(*row->allChipsPopup(), u"chip-row-popup"_s);

    QTest::keyClick(row->allChipsPopup(), Qt::Key_Escape);
    EXPECT_FALSE(row->showsAll());
    // The popup is closed at once but deleted later. No event loop runs here, so the deferred
    // deletion has to be delivered by hand before allChipsPopup() can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(row->allChipsPopup(), nullptr);
}

TEST(FlagBanner, DoneOnlyForOwnFlagsAndOnlyWithACallback)
{
    // One flag belongs to the card itself, two are inherited, from the client and from the pet.
    // All three get a box, but only the card's own can be marked as done here; the inherited ones
    // name their origin in the label instead.
    const AppliedTag own = OrganisationTags::withNote(OrganisationTags::flag(u"Beißt"_s, viewsImportant),
                                                      u"Maulkorb mitbringen"_s);
    const AppliedTag fromClient =
        OrganisationTags::inherited(OrganisationTags::flag(u"Zahlt bar"_s, viewsImportant), TagScopeValue::Client);
    const AppliedTag fromPet =
        OrganisationTags::inherited(OrganisationTags::flag(u"Angst"_s, viewsImportant), TagScopeValue::Pet);

    // Written by the callback through a reference, so it is declared before the banner in order to
    // outlive it.
    std::optional<std::pair<QUuid, SectionOwner>> removed;
    FlagBanner banner({own, fromClient, fromPet}, [&removed](const QUuid &definitionID, const SectionOwner &owner) {
        removed.emplace(definitionID, owner);
    });
    EXPECT_EQ(banner.boxLabels(), (QStringList{u"Wichtiger Hinweis: Beißt"_s,
                                              u"Wichtiger Hinweis: Zahlt bar, Hinweis vom Kunden"_s,
                                              u"Wichtiger Hinweis: Angst, Hinweis zum Tier"_s}));
    ASSERT_EQ(banner.doneButtons().size(), 1);
    QPushButton *done = banner.doneButtons().first();
    EXPECT_EQ(done->text(), u"Hinweis erledigt"_s);
    EXPECT_EQ(done->toolTip(), u"Flag entfernen – die Zuordnung bleibt als erledigt gespeichert"_s);
    done->click();
    ASSERT_TRUE(removed);
    // The callback must receive the ids of the assignment on this card, definition and owner,
    // since both are needed to find what to remove.
    EXPECT_EQ(removed->first, own.assignment.definitionID);
    EXPECT_EQ(removed->second, own.assignment.owner);

    // Both conditions fail on their own: an own flag without a callback, then a callback with an
    // inherited flag only.
    EXPECT_TRUE(FlagBanner({own}).doneButtons().isEmpty());
    EXPECT_TRUE(FlagBanner({fromClient}, [](const QUuid &, const SectionOwner &) {}).doneButtons().isEmpty());
}

TEST(CardHeaderModel, ImportantFlagsGoToTheBannerTheRestToTheChips)
{
    CardHeaderModel model;
    const AppliedTag group = OrganisationTags::group(u"Stammkunde"_s);
    const AppliedTag important = OrganisationTags::flag(u"Beißt"_s, viewsImportant);
    const AppliedTag hint = OrganisationTags::flag(u"Ruhig"_s, viewsHint);
    const AppliedTag plain = OrganisationTags::flag(u"Ohne Stufe"_s, std::nullopt);
    const AppliedTag inheritedImportant =
        OrganisationTags::inherited(OrganisationTags::flag(u"Zahlt bar"_s, viewsImportant), TagScopeValue::Client);
    const AppliedTag inheritedHint =
        OrganisationTags::inherited(OrganisationTags::flag(u"Spricht leise"_s, viewsHint), TagScopeValue::Client);
    model.tags.groups = {group};
    model.tags.flags = {important, hint, plain};
    // The hint is placed before the important flag on purpose: the banner must pick by importance,
    // not by position.
    model.tags.inheritedFlags = {inheritedHint, inheritedImportant};
    model.tags.markers = {OrganisationTags::marker(TagColorValue::Purple), OrganisationTags::marker(TagColorValue::Red)};

    // Groups lead, followed by the card's own flags that are not important, including the one with
    // no importance set. The inherited hint appears in neither list, so it is not shown in the
    // header's chips or banner.
    EXPECT_EQ(model.chipTags(), (QList<AppliedTag>{group, hint, plain}));
    EXPECT_EQ(model.bannerFlags(), (QList<AppliedTag>{important, inheritedImportant}));
    // With two markers the first one decides the colour.
    EXPECT_EQ(model.markerColor(), TagColor(TagColorValue::Purple));
}

TEST(CardHeaderModel, TitleDetailAndDetailLine)
{
    using Line = CardHeaderModel::DetailLine;
    struct Row
    {
        std::optional<QString> titleDetail;
        std::optional<QString> facts;
        QString subtitle;
        QString title;
        std::optional<Line> line;
    };
    // The title detail is trimmed before it is joined to the title, and one of blanks counts as
    // missing. Facts and subtitle can each stand alone in the detail line; with empty facts and no
    // subtitle there is no line at all.
    const Row rows[] = {
        {u"  Pudel \n"_s, u"Hund · 3 Jahre"_s, u"Kundin: Meier"_s, u"Bella · Pudel"_s,
         Line{u"Hund · 3 Jahre"_s, u"Kundin: Meier"_s}},
        {u"   "_s, u"Hund"_s, {}, u"Bella"_s, Line{u"Hund"_s, {}}},
        {std::nullopt, std::nullopt, u"Kundin: Meier"_s, u"Bella"_s, Line{{}, u"Kundin: Meier"_s}},
        {std::nullopt, u""_s, {}, u"Bella"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        CardHeaderModel model;
        model.title = u"Bella"_s;
        model.titleDetail = row.titleDetail;
        model.facts = row.facts;
        model.subtitle = row.subtitle;
        EXPECT_EQ(model.shownTitle(), row.title);
        EXPECT_EQ(model.detailLine(), row.line) << row.title.toStdString();
    }
}

TEST(ShortOverviewModel, FourFiguresWithMissingCounts)
{
    using Figure = ShortOverviewModel::Figure;
    // Without a summary the count and the sums read as zero, while the last visit shows a dash
    // because there is no date to give.
    const QList<Figure> empty{{u"0"_s, u"Abgeschlossene Besuche"_s, {}},
                              {u"—"_s, u"Letzter Besuch"_s, {}},
                              {u"0,00 €"_s, u"Leistungen (erfasst)"_s, {}},
                              {u"0,00 €"_s, u"Trinkgeld (erfasst)"_s, {}}};
    EXPECT_EQ(ShortOverviewModel::figures({}), empty);

    CardSummary summary;
    summary.completed = 12;
    summary.lastCompleted = CalendarDate::fromYearMonthDay(2026, 5, 2);
    // The last value marks a sum that did not fit, and the text "Summe zu groß" then takes the
    // place of the amount. The third value is the number of visits without an entry, shown as "1
    // ohne Angabe".
    summary.revenue = {std::numeric_limits<qint64>::max(), 11, 1, true};
    // Amounts are in cents: 2550 becomes "25,50 €". The 4 visits with an entry and the 8 without
    // add up to the 12 completed ones.
    summary.tips = {2550, 4, 8, false};
    const QList<Figure> filled{{u"12"_s, u"Abgeschlossene Besuche"_s, {}},
                               {u"02.05.2026"_s, u"Letzter Besuch"_s, {}},
                               {u"Summe zu groß"_s, u"Leistungen (erfasst)"_s, u"1 ohne Angabe"_s},
                               {u"25,50 €"_s, u"Trinkgeld (erfasst)"_s, u"8 ohne Angabe"_s}};
    EXPECT_EQ(ShortOverviewModel::figures(summary), filled);
}

// A card with something in every part of the header. Four groups and five own flags are set; the
// important "Beißt" goes to the banner, which leaves eight tags for the chips. The inherited flag
// is important as well and gives the banner a second box.
CardHeaderModel viewsFullHeader()
{
    CardHeaderModel model;
    model.title = u"Bella"_s;
    model.titleDetail = u"Zwergpudel"_s;
    model.facts = u"Hund · Hündin · 4 Jahre"_s;
    model.subtitle = u"Kundin: Sabine Meier"_s;
    model.systemImage = u"pawprint"_s;
    // The third name holds markup characters, so a chip that took names as rich text would stand
    // out in the pictures.
    model.tags.groups = {OrganisationTags::group(u"Stammkunde"_s), OrganisationTags::group(u"Welpenkurs"_s, TagColorValue::Green),
                         OrganisationTags::group(u"<b>Nicht fett</b> & Co"_s, TagColorValue::Purple)};
    AppliedTag archived = OrganisationTags::group(u"Sommeraktion 2024"_s, TagColorValue::Yellow);
    // An archived group that is still assigned stays among the tags and counts as a chip.
    archived.definition.isArchived = true;
    model.tags.groups.append(archived);
    model.tags.flags = {
        OrganisationTags::withNote(OrganisationTags::flag(u"Beißt"_s, viewsImportant, TagColorValue::Red,
                                                          u"exclamationmark.triangle"_s),
                                   u"Maulkorb beim Krallenschneiden"_s),
        OrganisationTags::flag(u"Telefon"_s, viewsHint, TagColorValue::Teal, u"phone.badge.waveform"_s),
        OrganisationTags::flag(u"Ängstlich"_s, viewsHint, std::nullopt, u"heart"_s),
        OrganisationTags::flag(u"Föhn ungern"_s, viewsHint, TagColorValue::Blue, u"scissors"_s),
        OrganisationTags::flag(u"Allergie"_s, std::nullopt, TagColor::fromRawValue(u"magenta"_s), u"cross.case"_s),
    };
    model.tags.inheritedFlags = {OrganisationTags::inherited(
        OrganisationTags::flag(u"Zahlt nur bar"_s, viewsImportant, TagColorValue::Orange, u"eurosign.circle"_s),
        TagScopeValue::Client)};
    model.tags.markers = {OrganisationTags::marker(TagColorValue::Green)};
    CardSummary summary;
    summary.completed = 23;
    summary.lastCompleted = CalendarDate::fromYearMonthDay(2026, 5, 2);
    summary.revenue = {std::numeric_limits<qint64>::max(), 21, 2, true};
    summary.tips = {4550, 9, 14, false};
    model.summary = summary;
    return model;
}

TEST(CardHeader, LaysOutChipsBannerOverviewAndMarking)
{
    const CardHeaderModel model = viewsFullHeader();
    CardHeader header(model, [](const QUuid &, const SectionOwner &) {});
    // The height comes from the header's own size hint, so the containment check below fails if
    // that hint is too small for the contents.
    header.resize(620, header.sizeHint().height());
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));

    EXPECT_EQ(header.shownTitle(), u"Bella · Zwergpudel"_s);
    EXPECT_EQ(header.shownDetailLine(), u"Hund · Hündin · 4 Jahre · Kundin: Sabine Meier"_s);
    ASSERT_NE(header.chipRow(), nullptr);
    EXPECT_EQ(header.chipRow()->chips().size(), CardHeaderModel::visibleChips);
    // Eight tags qualify for chips, so "+2" means that six are visible.
    EXPECT_EQ(header.chipRow()->overflowButton()->text(), u"+2"_s);
    EXPECT_EQ(header.banner()->boxLabels().size(), 2);
    // Of the two boxes only the one for the card's own flag has a done button, even though a
    // callback was passed.
    EXPECT_EQ(header.banner()->doneButtons().size(), 1);
    ASSERT_NE(header.overview(), nullptr);
    EXPECT_TRUE(header.overview()->accessibleName().contains(u"Summe zu groß"_s));
    EXPECT_EQ(header.markedFrame()->marking().color, TagColor(TagColorValue::Green));
    // Everything below the title line lies inside the header.
    for (const QWidget *part : {static_cast<QWidget *>(header.chipRow()), static_cast<QWidget *>(header.banner()),
                                static_cast<QWidget *>(header.overview())}) {
        EXPECT_TRUE(part->isVisible());
        // Each part's rectangle is mapped into header coordinates first, because the parts may sit
        // in nested widgets.
        EXPECT_TRUE(header.rect().contains(QRect(part->mapTo(&header, QPoint()), part->size())));
    }
    ViewShots::shoot(header, u"card-header-light"_s);

    const QPalette before = QApplication::palette();
    // The second header is built after the palette change, so it takes up the dark colours from
    // the start. The palette applies to the whole application and has to be put back, or later
    // tests would run in the dark one.
    QApplication::setPalette(AppPalette::dark());
    CardHeader dark(model, [](const QUuid &, const SectionOwner &) {});
    dark.resize(620, dark.sizeHint().height());
    ViewShots::shoot(dark, u"card-header-dark"_s);
    QApplication::setPalette(before);
}

TEST(CardHeader, VisitCardWithoutTagsOrSummaryIsTitleOnly)
{
    CardHeaderModel model;
    model.title = u"Besuch am 02.05.2026"_s;
    // Empty facts must behave like missing ones and leave the detail line empty.
    model.facts = u""_s;
    model.systemImage = u"calendar"_s;
    CardHeader header(model);
    header.show();
    EXPECT_EQ(header.chipRow(), nullptr);
    // The chip row and the overview are not created without content, but the banner exists and is
    // merely hidden, so banner() can be used without a null check here.
    EXPECT_FALSE(header.banner()->isVisible());
    EXPECT_EQ(header.overview(), nullptr);
    EXPECT_EQ(header.shownDetailLine(), QString());
    EXPECT_FALSE(header.markedFrame()->marking().color);
}

TEST(TagChipRow, CompactRowsOfTheLists)
{
    QWidget rows;
    auto *layout = new QVBoxLayout(&rows);
    // Nine tags in all: four groups, then five flags. The important flag is included too, since a
    // chip row shows what it is given and does not sort out banner flags.
    QList<AppliedTag> tags = viewsFullHeader().tags.groups + viewsFullHeader().tags.flags;
    const int clientRow = TagChipRow::listRowLimit(ListKind::Clients);
    const int visitRow = TagChipRow::listRowLimit(ListKind::Visits);
    EXPECT_EQ(clientRow, 3);
    EXPECT_EQ(TagChipRow::listRowLimit(ListKind::Pets), 3);
    EXPECT_EQ(visitRow, 2);
    layout->addWidget(new TagChipRow(tags, clientRow, true));
    // The three compact cases for the picture: nine tags with a limit of 3, three with a limit of
    // 2, and two that fit the limit of 2 exactly and need no overflow button.
    layout->addWidget(new TagChipRow(tags.mid(0, 3), visitRow, true));
    layout->addWidget(new TagChipRow(tags.mid(3, 2), visitRow, true));
    ViewShots::shoot(rows, u"chip-rows-compact"_s);
}

} // namespace
