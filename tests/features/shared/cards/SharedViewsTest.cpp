/*
 * Checks small view parts that do not depend on one another, mostly by asking what they would show
 * rather than by looking at pixels. There is no shared fixture; several tests walk a table that
 * pairs an input with the expected text, symbol or flags. A LoadState holds a value, a failure
 * message or neither, and the placeholder turns it into content, while the other parts take plain
 * values or records. Where visibility or height matters, the test shows a real widget first.
 */
#include "features/shared/cards/NamedMultilineField.h"
#include "features/shared/cards/TechnicalMetadataSection.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/navigation/ReloadKey.h"
#include "features/shared/widgets/LoadState.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/LocalModeBadge.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Content = LoadStatePlaceholder::Content;

TEST(LoadState, StartsLoadingAndCarriesItsPayload)
{
    EXPECT_EQ(LoadState<int>().phase(), LoadPhase::Loading);
    EXPECT_EQ(LoadState<int>::fromRead(7), LoadState<int>::loaded(7));
    EXPECT_EQ(*LoadState<int>::loaded(7).value(), 7);
    // An empty optional means that the read worked but found nothing, which is a phase of its own
    // and not a failure.
    EXPECT_EQ(LoadState<int>::fromRead(std::nullopt).phase(), LoadPhase::NotFound);
    const auto failed = LoadState<int>::failed(u"Die Datenbank ist geschlossen."_s);
    EXPECT_EQ(failed.phase(), LoadPhase::Failed);
    EXPECT_EQ(failed.failureMessage(), u"Die Datenbank ist geschlossen."_s);
    // value() hands out a pointer that is null in a failed state, so check it before
    // dereferencing.
    EXPECT_EQ(failed.value(), nullptr);
}

TEST(LoadStatePlaceholder, DrawsEveryStateButLoaded)
{
    struct Row
    {
        LoadState<int> state;
        Content expected;
    };
    // A loaded state expects default content, because there is nothing for the placeholder to
    // draw. The failure message ends up in the last field, while the title for a missing record
    // comes from the constructor argument below.
    const QList<Row> rows{
        {LoadState<int>::loaded(1), {}},
        {LoadState<int>::loading(), {Content::Kind::Progress, {}, {}, {}}},
        {LoadState<int>::failed(u"Lesefehler"_s),
         {Content::Kind::Unavailable, u"Daten konnten nicht geladen werden"_s,
          u"exclamationmark.triangle"_s, u"Lesefehler"_s}},
        {LoadState<int>::notFound(),
         {Content::Kind::Unavailable, u"Tier nicht gefunden"_s, u"questionmark.folder"_s, {}}},
    };
    LoadStatePlaceholder placeholder(u"Tier nicht gefunden"_s);
    for (const Row &row : rows) {
        // One placeholder runs through all rows, so setState() must also clear what the state
        // before left behind; otherwise the last row would still hold "Lesefehler".
        placeholder.setState(row.state);
        EXPECT_EQ(placeholder.content(), row.expected) << static_cast<int>(row.state.phase());
    }
}

TEST(FormLoadErrorSection, AddsNoSectionWithoutMessage)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *section = new FormLoadErrorSection;
    section->setMessage(std::nullopt);
    layout->addWidget(section);
    form.show();
    // Showing a form also shows its children unless they were hidden explicitly, so the section
    // must have hidden itself when it got no message.
    EXPECT_FALSE(section->isVisible());

    section->setMessage(u"Kunde konnte nicht gelesen werden."_s);
    EXPECT_TRUE(section->isVisible());
    EXPECT_EQ(section->message(), u"Kunde konnte nicht gelesen werden."_s);
    section->setMessage(std::nullopt);
    EXPECT_FALSE(section->isVisible());
}

TEST(ValueRow, BlankValuesShowADimmedDash)
{
    struct Row
    {
        std::optional<QString> value;
        bool prominent;
        QString shown;
        bool dash;
        bool semibold;
    };
    // Whitespace alone counts as blank, and the dash is not semibold even in a prominent row. Text
    // with content keeps its outer spaces, as "  Bello " shows.
    const QList<Row> rows{
        {std::nullopt, false, u"—"_s, true, false},
        {u" \n\t "_s, true, u"—"_s, true, false},
        {u"  Bello "_s, false, u"  Bello "_s, false, false},
        {u"Bello"_s, true, u"Bello"_s, false, true},
    };
    for (const Row &row : rows) {
        const ValueRow valueRow(u"Name"_s, row.value, row.prominent);
        EXPECT_EQ(valueRow.shownText(), row.shown);
        EXPECT_EQ(valueRow.showsDash(), row.dash);
        EXPECT_EQ(valueRow.isSemibold(), row.semibold);
    }
}

TEST(ReloadKey, EqualOnlyWhenAllThreePartsAgree)
{
    const QUuid id = QUuid::createUuid();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ReloadKey{3, u"bel"_s, id}), (ReloadKey{3, u"bel"_s, id}));
    EXPECT_NE((ReloadKey{3, u"bel"_s, std::nullopt}), (ReloadKey{3, u"bel"_s, id}));
    EXPECT_NE((ReloadKey{3, u"bel"_s, id}), (ReloadKey{4, u"bel"_s, id}));
    EXPECT_NE((ReloadKey{3, u"bel"_s, id}), (ReloadKey{3, u"bell"_s, id}));
}

TEST(LocalModeBadge, WarnsOfRealDataOnlyUnderImportReview)
{
    const LocalModeBadge::Line local{u"Nur lokal gespeichert"_s, u"internaldrive"_s, false};
    // Going through the whole list means that a newly added environment is checked too, and has to
    // show the local line alone. The warning for ImportReview must come first, hence prepend.
    for (const StoreEnvironment environment : allStoreEnvironments) {
        QList<LocalModeBadge::Line> expected{local};
        if (environment == StoreEnvironment::ImportReview)
            expected.prepend({u"Importprüfung · echte Daten"_s, u"lock.shield"_s, true});
        EXPECT_EQ(LocalModeBadge::lines(environment), expected) << enumRawValue(environment).toStdString();
    }
    const LocalModeBadge badge(StoreEnvironment::Production);
    EXPECT_EQ(badge.toolTip(),
              u"Server noch nicht eingerichtet. Daten werden nur lokal auf diesem Gerät gespeichert."_s);
}

TEST(TechnicalMetadataSection, RowsFollowTheRecordsHistory)
{
    using Row = TechnicalMetadataSection::Row;
    // The record holds 13:07 UTC and the rows show 14:07, one hour ahead, as German time is in
    // early March before summer time begins.
    const QDateTime created(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc());
    SyncMetadata sync{created, created, 1, std::nullopt};
    // With equal creation and change times there is just one row. Moving updatedAt a day ahead
    // adds the second row, which the next check reads with last().
    EXPECT_EQ(TechnicalMetadataSection::timeRows(sync),
              (QList<Row>{{u"Angelegt am"_s, u"05.03.2026, 14:07"_s}}));

    sync.updatedAt = created.addDays(1);
    sync.localVersion = 12;
    // Revision 0 is a real revision and is shown as "0"; the text for an unknown one appears after
    // the optional is reset further down.
    sync.serverRevision = 0;
    EXPECT_EQ(TechnicalMetadataSection::timeRows(sync).last(),
              (Row{u"Zuletzt geändert"_s, u"06.03.2026, 14:07"_s}));

    // The ID is expected in upper case and without the braces that QUuid::toString() adds by
    // default.
    const QUuid id(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s);
    EXPECT_EQ(TechnicalMetadataSection::technicalRows(id, sync, true),
              (QList<Row>{{u"ID"_s, u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s},
                          {u"Lokale Version"_s, u"12"_s},
                          {u"Server-Revision"_s, u"0"_s},
                          {u"Herkunft"_s, u"Demo-Daten (fiktiv)"_s}}));
    sync.serverRevision.reset();
    EXPECT_EQ(TechnicalMetadataSection::technicalRows(id, sync, false).last(),
              (Row{u"Server-Revision"_s, u"unbekannt – noch nie mit einem Server abgeglichen"_s}));

    TechnicalMetadataSection section(id, sync, false);
    EXPECT_FALSE(section.isExpanded());
    section.disclosure()->click();
    EXPECT_TRUE(section.isExpanded());
}

TEST(VisitStatusLabel, SymbolPerStatus)
{
    // "rescheduled" stands for a status this program does not know: it gets the plain question
    // mark, and the label repeats the raw value in brackets.
    const QList<std::pair<VisitStatus, QString>> rows{
        {VisitStatusValue::NeedsReview, u"pencil.circle"_s},
        {VisitStatusValue::Completed, u"checkmark.circle"_s},
        {VisitStatusValue::Cancelled, u"xmark.circle"_s},
        {VisitStatusValue::NoShow, u"person.crop.circle.badge.questionmark"_s},
        {VisitStatus::fromRawValue(u"rescheduled"_s), u"questionmark.circle"_s},
    };
    for (const auto &[status, symbol] : rows) {
        const VisitStatusLabel label(status);
        EXPECT_EQ(label.shownSymbol(), symbol);
        EXPECT_EQ(label.text(), status.germanLabel());
    }
    EXPECT_EQ(VisitStatusLabel(VisitStatus::fromRawValue(u"rescheduled"_s)).text(),
              u"Unbekannter Status (rescheduled)"_s);
}

TEST(NamedMultilineField, GrowsWithinItsLines)
{
    // The two numbers are the least and the most lines shown. An empty field takes 1, "a\nb" takes
    // 2, and five lines of text are held at 3.
    NamedMultilineField field(u"Pflegeprodukte"_s, u"z. B. Shampoo"_s, 1, 3);
    field.resize(400, 200);
    field.show();
    EXPECT_EQ(field.editor()->accessibleName(), u"Pflegeprodukte"_s);
    EXPECT_EQ(field.shownLines(), 1);
    // Measured while the field is empty, so that the final check proves that the editor itself
    // grew and not just the reported line count.
    const int oneLine = field.editor()->height();
    for (const auto &[text, lines] : {std::pair{u"a\nb"_s, 2}, std::pair{u"a\nb\nc\nd\ne"_s, 3}}) {
        field.setText(text);
        EXPECT_EQ(field.shownLines(), lines);
    }
    EXPECT_GT(field.editor()->height(), oneLine);
    // The identifier names the object; the title is what the user hears.
    const NamedMultilineField identified(u"Klingen"_s, {}, 1, 3, u"visitBlades"_s);
    EXPECT_EQ(identified.editor()->objectName(), u"visitBlades"_s);
    EXPECT_EQ(identified.editor()->accessibleName(), u"Klingen"_s);
}

} // namespace
