/*
 * Checks how planning places records that carry an owner's name without a number, a number without
 * a name, or neither. The first test runs a table of small exports: records with name and number
 * are grouped, then resolveRecordsWithoutFullOwner() offers the rest a group, a client of their
 * own or deferral, and the helpers flatten the outcome into text lines for comparison. Grouping
 * has to come first, because the offered refs name groups that already exist. The other tests
 * check the German wording, and groups set up by hand so that two share one ref.
 */
#include "PlannerScenario.h"

#include "base/text/UuidText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Passing {} for owner or phone leaves that cell empty, which makes the record name-only,
// phone-only or neither. Pet and date may be left off.
ExportedRecord ownerlessRecord(const QString &pageID, const QString &owner, const QString &phone,
                               const QString &pet = QString(), const QString &date = QString())
{
    return PlannerFixture::record(pageID, {{LegacyField::Owner, owner},
                                           {LegacyField::Phone, phone},
                                           {LegacyField::Name, pet},
                                           {LegacyField::Date, date}});
}

/** Kind, id, option ids, suggestion and answer in force of every dispute after the swaps. */
QStringList ownerlessDisputes(const PlanningContext &context)
{
    QStringList lines;
    for (const ImportDispute &dispute : context.disputes) {
        // The question about the collection's species is skipped, so the expected lists hold just
        // the questions about owners.
        if (dispute.kind == ImportDispute::Kind::SourceSpecies)
            continue;
        QStringList options;
        for (const auto &option : dispute.options)
            options.append(option.id);
        // In a line ending in "defer → separate", deferral was suggested and a stored answer chose
        // a client of its own. Options keep their order, so reordering them fails the comparison.
        lines.append(ImportDispute::rawValue(dispute.kind) + u' ' + dispute.id + u" ["_s + options.join(u',')
                     + u"] "_s + dispute.suggested + u" → "_s + dispute.chosen);
    }
    return lines;
}

// Gives page id and reason in the order of the prepared records. A record without a reason adds no
// line, so an empty list means that nothing was deferred.
QStringList ownerlessDeferred(const PlanningContext &context)
{
    QStringList deferred;
    for (const Prepared &record : context.prepared) {
        if (record.deferReason)
            deferred.append(record.record.pageID + u": "_s + *record.deferReason);
    }
    return deferred;
}

// Compared word for word with the reason on the record. This one belongs to a number without a
// name, the next one to records that have neither.
const QString ownerlessPhoneDeferred = u"Telefonnummer ohne Besitzernamen zurückgestellt."_s;
const QString ownerlessMissingDeferred = u"Weder Besitzer noch Telefonnummer – Zuordnung offen."_s;

} // namespace

// Each row is a complete small export with its stored answers. Three results are compared per row:
// the questions asked, the groups with their pages, and the deferred records.
TEST(PlannerOwnerlessRecords, OffersEachRecordAGroupAClientOfItsOwnOrDeferral)
{
    const QUuid schulz = PlannerFixture::id(7);
    // Groups of known clients are referred to by the client's id in upper case, new groups by
    // "page:" and the id of one of their records.
    const QString schulzRef = u"client:"_s + uuidUpperText(schulz);
    struct Case
    {
        const char *name;
        QList<ExportedRecord> records;
        // Answers by dispute id. An answer that is not among the offered options has no effect:
        // with five matching groups just four are offered, so the stored "assign:page:g5" gives
        // way to the suggested "separate".
        QMap<QString, QString> stored;
        // The suggestion depends on how clear the match is. A name that fits one group suggests
        // that group, a name that fits several suggests "separate". An unmatched number suggests
        // "defer", and so does a record with neither name nor number, even when its pet's name
        // fits a group.
        QStringList disputes;
        // Pages follow their dates, but the ref of a group stays as it was made. In "page:g = n,g"
        // record n of 1 March is listed before g of 2 March, and the group is still called page:g.
        QStringList layout;
        QStringList deferred;
    };
    // Names and pet names match without regard to case: "Meier" and "meier" share one question,
    // and "rex" finds the group of "Rex". For the pair n2 and n1 the question is named after n1,
    // while the group takes its ref from n2, which comes first in the export. A name that occurs
    // once and fits no group gets its own client without a question.
    const Case cases[] = {
        {"one name alone", {ownerlessRecord(u"n"_s, u"Meier"_s, {})}, {}, {}, {u"page:n = n"_s}, {}},
        {"one name twice",
         {ownerlessRecord(u"n2"_s, u"Meier"_s, {}), ownerlessRecord(u"n1"_s, u"meier"_s, {})},
         {},
         {u"ownerNameOnly nameonly|n1 [separate,separateEach,defer] separate → separate"_s},
         {u"page:n2 = n2,n1"_s},
         {}},
        {"one name twice, each its own",
         {ownerlessRecord(u"n2"_s, u"Meier"_s, {}), ownerlessRecord(u"n1"_s, u"meier"_s, {})},
         {{u"nameonly|n1"_s, u"separateEach"_s}},
         {u"ownerNameOnly nameonly|n1 [separate,separateEach,defer] separate → separateEach"_s},
         {u"page:n2 = n2"_s, u"page:n1 = n1"_s},
         {}},
        {"name of one group",
         {ownerlessRecord(u"g"_s, u"Meier"_s, u"0171 1111111"_s, {}, u"2. März 2023"_s),
          ownerlessRecord(u"n"_s, u"Meier"_s, {}, {}, u"1. März 2023"_s)},
         {},
         {u"ownerNameOnly nameonly|n [assign:page:g,separate,defer] assign:page:g → assign:page:g"_s},
         {u"page:g = n,g"_s},
         {}},
        {"name of two groups",
         {ownerlessRecord(u"g1"_s, u"Meier"_s, u"0171 1111111"_s),
          ownerlessRecord(u"g2"_s, u"Meier"_s, u"0171 2222222"_s), ownerlessRecord(u"n"_s, u"Meier"_s, {})},
         {},
         {u"ownerNameOnly nameonly|n [assign:page:g1,assign:page:g2,separate,defer] separate → separate"_s},
         {u"page:g1 = g1"_s, u"page:g2 = g2"_s, u"page:n = n"_s},
         {}},
        {"name of five groups offers four",
         {ownerlessRecord(u"g1"_s, u"Meier"_s, u"0171 1111111"_s),
          ownerlessRecord(u"g2"_s, u"Meier"_s, u"0171 2222222"_s),
          ownerlessRecord(u"g3"_s, u"Meier"_s, u"0171 3333333"_s),
          ownerlessRecord(u"g4"_s, u"Meier"_s, u"0171 4444444"_s),
          ownerlessRecord(u"g5"_s, u"Meier"_s, u"0171 5555555"_s), ownerlessRecord(u"n"_s, u"Meier"_s, {})},
         {{u"nameonly|n"_s, u"assign:page:g5"_s}},
         {u"ownerNameOnly nameonly|n [assign:page:g1,assign:page:g2,assign:page:g3,assign:page:g4,separate,defer]"
          u" separate → separate"_s},
         {u"page:g1 = g1"_s, u"page:g2 = g2"_s, u"page:g3 = g3"_s, u"page:g4 = g4"_s, u"page:g5 = g5"_s,
          u"page:n = n"_s},
         {}},
        {"number alone", {ownerlessRecord(u"p"_s, {}, u"0171 1111111"_s)}, {},
         {u"ownerPhoneOnly phoneonly|p [separate,defer] defer → defer"_s}, {},
         {u"p: "_s + ownerlessPhoneDeferred}},
        {"number alone, own client",
         {ownerlessRecord(u"p"_s, {}, u"0171 1111111"_s)},
         {{u"phoneonly|p"_s, u"separate"_s}},
         {u"ownerPhoneOnly phoneonly|p [separate,defer] defer → separate"_s},
         {u"page:p = p"_s},
         {}},
        {"number of a known client",
         {ownerlessRecord(u"p"_s, {}, u"0171 5555555"_s)},
         {},
         {u"ownerPhoneOnly phoneonly|p [assign:"_s + schulzRef + u",separate,defer] assign:"_s + schulzRef
          + u" → assign:"_s + schulzRef},
         {schulzRef + u" = p"_s},
         {}},
        {"number of a group made earlier in the step",
         {ownerlessRecord(u"p1"_s, {}, u"0171 1111111"_s), ownerlessRecord(u"p2"_s, {}, u"0171 1111111"_s)},
         {{u"phoneonly|p1"_s, u"separate"_s}},
         {u"ownerPhoneOnly phoneonly|p1 [separate,defer] defer → separate"_s,
          u"ownerPhoneOnly phoneonly|p2 [assign:page:p1,separate,defer] assign:page:p1 → assign:page:p1"_s},
         {u"page:p1 = p1,p2"_s},
         {}},
        {"number of a group grown in the step",
         {ownerlessRecord(u"g"_s, u"Meier"_s, u"0171 1111111"_s),
          ownerlessRecord(u"p1"_s, {}, u"0171 1111111, 0171 2222222"_s),
          ownerlessRecord(u"p2"_s, {}, u"0171 2222222"_s)},
         {},
         {u"ownerPhoneOnly phoneonly|p1 [assign:page:g,separate,defer] assign:page:g → assign:page:g"_s,
          u"ownerPhoneOnly phoneonly|p2 [assign:page:g,separate,defer] assign:page:g → assign:page:g"_s},
         {u"page:g = g,p1,p2"_s},
         {}},
        {"neither, pet of a group",
         {ownerlessRecord(u"g"_s, u"Meier"_s, u"0171 1111111"_s, u"Rex"_s),
          ownerlessRecord(u"x"_s, {}, {}, u"rex"_s)},
         {},
         {u"ownerMissing noowner|x [defer,assign:page:g,separate] defer → defer"_s},
         {u"page:g = g"_s},
         {u"x: "_s + ownerlessMissingDeferred}},
        {"neither, pet a known client keeps",
         {ownerlessRecord(u"x"_s, {}, {}, u"Bello"_s)},
         {{u"noowner|x"_s, u"assign:"_s + schulzRef}},
         {u"ownerMissing noowner|x [defer,assign:"_s + schulzRef + u",separate] defer → assign:"_s + schulzRef},
         {schulzRef + u" = x"_s},
         {}},
        {"neither, pet of a group made earlier in the step",
         {ownerlessRecord(u"x1"_s, {}, {}, u"Rex"_s), ownerlessRecord(u"x2"_s, {}, {}, u"Rex"_s)},
         {{u"noowner|x1"_s, u"separate"_s}},
         {u"ownerMissing noowner|x1 [defer,separate] defer → separate"_s,
          u"ownerMissing noowner|x2 [defer,assign:page:x1,separate] defer → defer"_s},
         {u"page:x1 = x1"_s},
         {u"x2: "_s + ownerlessMissingDeferred}},
        {"neither, without pet name",
         {ownerlessRecord(u"g"_s, u"Meier"_s, u"0171 1111111"_s), ownerlessRecord(u"x"_s, {}, {})},
         {},
         {u"ownerMissing noowner|x [defer,separate] defer → defer"_s},
         {u"page:g = g"_s},
         {u"x: "_s + ownerlessMissingDeferred}},
    };
    // The rows get a fresh scenario each, so groups and answers of one row cannot influence the
    // next.
    for (const Case &c : cases) {
        PlannerScenario s;
        // Every case knows Schulz with his dog Bello; his group is left out while it stays empty.
        s.baseline.crmClients = {{schulz, u"Schulz"_s, {u"0171 5555555"_s}}};
        s.baseline.crmPets = {{PlannerFixture::id(8), schulz, u"Bello"_s, u"dog"_s}};
        s.exportData.records = c.records;
        s.decisions.choices = c.stored;
        s.groupOwners();
        // Earlier answers must be visible to later records of the same step. In the row with the
        // grown group, p1 joins page:g through 0171 1111111 and brings 0171 2222222 along; p2 has
        // just that second number and is offered page:g because of it.
        s.context.resolveRecordsWithoutFullOwner();

        EXPECT_EQ(ownerlessDisputes(s.context), c.disputes) << c.name;
        QStringList layout = s.groupLayout();
        // Matches the whole line, so "client:… = p" stays in the layout once a record has joined
        // Schulz.
        layout.removeAll(schulzRef + u" = "_s);
        EXPECT_EQ(layout, c.layout) << c.name;
        EXPECT_EQ(ownerlessDeferred(s.context), c.deferred) << c.name;
    }
}

// Covers the three kinds of label that depend on the situation: several visits under one name, a
// single visit, and a number without a name.
TEST(PlannerOwnerlessRecords, WritesTheQuestionsInGerman)
{
    PlannerScenario s;
    s.exportData.records = {
        ownerlessRecord(u"g"_s, u"Meier"_s, u"0171 1111111"_s, u"Bello"_s),
        ownerlessRecord(u"n1"_s, u"Meier"_s, {}, u"Rex"_s),
        ownerlessRecord(u"n2"_s, u"Meier"_s, {}, u"Rex"_s),
        ownerlessRecord(u"h"_s, u"Schulz"_s, u"0171 2222222"_s),
        ownerlessRecord(u"s"_s, u"Schulz"_s, {}),
        ownerlessRecord(u"p"_s, {}, u"0171 9999999"_s),
    };
    s.groupOwners();
    // Both descriptions are taken before the step, because the name-only records join these groups
    // during it and the labels are expected to show the groups as they were when the question was
    // asked. Meier's group comes first, as g precedes h in the export.
    const QString meierLine = s.context.describeGroup(*s.context.groups[0]);
    const QString schulzLine = s.context.describeGroup(*s.context.groups[1]);
    s.context.resolveRecordsWithoutFullOwner();
    const auto dispute = [&](const QString &id) {
        const auto found = std::find_if(s.context.disputes.cbegin(), s.context.disputes.cend(),
                                        [&](const ImportDispute &d) { return d.id == id; });
        // An unknown id yields an empty dispute, so a missing question shows up as a failed
        // comparison instead of a dereferenced end iterator.
        return found == s.context.disputes.cend() ? ImportDispute() : *found;
    };
    const ImportDispute::Option deferOption{u"defer"_s, u"Zurückstellen"_s};

    const ImportDispute meier = dispute(u"nameonly|n1"_s);
    // The numbers are positions in the export: 1 is n1 and 2 is n2, the two visits that share the
    // question.
    EXPECT_EQ(meier.details, (QStringList{s.context.describe(1), s.context.describe(2)}));
    // "separateEach" is offered here because two records share the name; the label of "separate"
    // counts them.
    EXPECT_EQ(meier.options, (QList<ImportDispute::Option>{{u"assign:page:g"_s, u"Zuordnen: "_s + meierLine},
                                                           {u"separate"_s, u"Als ein eigener Kunde (2 Besuche)"_s},
                                                           {u"separateEach"_s, u"Jeder Besuch ein eigener Kunde"_s},
                                                           deferOption}));
    // Both records carry the key of the shared question, though it is named after n1.
    EXPECT_EQ(s.context.prepared[1].decisionKeys, QStringList{u"nameonly|n1"_s});
    EXPECT_EQ(s.context.prepared[2].decisionKeys, QStringList{u"nameonly|n1"_s});
    // With a single visit there is nothing to split, so "separateEach" is missing and the label
    // has no count.
    EXPECT_EQ(dispute(u"nameonly|s"_s).options,
              (QList<ImportDispute::Option>{{u"assign:page:h"_s, u"Zuordnen: "_s + schulzLine},
                                            {u"separate"_s, u"Eigener Kunde"_s},
                                            deferOption}));
    const ImportDispute phone = dispute(u"phoneonly|p"_s);
    EXPECT_EQ(phone.details, QStringList{s.context.describe(5)});
    // No group or client has this number, so no assignment is offered, and the label names the
    // owner as unknown.
    EXPECT_EQ(phone.options, (QList<ImportDispute::Option>{{u"separate"_s, u"Eigener Kunde „Besitzer unbekannt“"_s},
                                                           deferOption}));
}

// Two groups with the same ref must not produce the same option twice, and a record with both name
// and number is not the business of this step, even if it sits in no group.
TEST(PlannerOwnerlessRecords, OffersARefOnceAndLeavesRecordsWithNameAndNumberAlone)
{
    PlannerScenario s;
    s.exportData.records = {
        ownerlessRecord(u"g1"_s, u"Meier"_s, u"0171 1111111"_s),
        ownerlessRecord(u"g2"_s, u"Meier"_s, u"0171 2222222"_s),
        ownerlessRecord(u"n"_s, u"Meier"_s, {}),
        ownerlessRecord(u"b"_s, u"Meier"_s, u"0171 3333333"_s),
    };
    s.prepare();
    // The groups are written by hand instead of through groupOwners(), which is why prepare() is
    // called on its own. The numbers in braces are record positions: g1 is 0 and g2 is 1. Record b
    // at position 3 is left out on purpose.
    s.context.groups = {std::make_shared<OwnerGroup>(OwnerGroup{u"page:g"_s, std::nullopt, {0}, std::nullopt}),
                        std::make_shared<OwnerGroup>(OwnerGroup{u"page:g"_s, std::nullopt, {1}, std::nullopt})};
    s.context.resolveRecordsWithoutFullOwner();

    // The ref appears once among the options, yet the suggestion is "separate" as for a name that
    // fits two groups, not the assignment a single match would get.
    EXPECT_EQ(ownerlessDisputes(s.context),
              QStringList{u"ownerNameOnly nameonly|n [assign:page:g,separate,defer] separate → separate"_s});
    EXPECT_EQ(s.groupLayout(), (QStringList{u"page:g = g1"_s, u"page:g = g2"_s, u"page:n = n"_s}));
    // Record b has been neither asked about nor deferred, and the layout above shows that it got
    // no group either.
    EXPECT_TRUE(s.context.prepared[3].decisionKeys.isEmpty());
    EXPECT_FALSE(s.context.prepared[3].deferReason);
}
