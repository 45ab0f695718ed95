/*
 * Tests the import data section with the records of ImportDataFixtures. The first test takes one
 * visit section through its states: hidden without records, visible with closed originals after
 * setRecords(), hidden again after an empty list. The second draws the section for client, pet and
 * visit in light and dark and checks which of them holds disclosures. The sections are children of
 * a card on the stack, which deletes them when it goes out of scope.
 */
#include "ImportDataFixtures.h"
#include "features/ViewShots.h"

#include "features/importdata/ImportDataSection.h"
#include "features/importdata/OriginalValuesDisclosure.h"
#include "features/shared/brand/SymbolLabel.h"
#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compares the full text, so a label that merely contains it is no match. Without a match the
// result is nullptr, which callers have to check before they use the label.
QLabel *importLabelWithText(const QWidget &root, const QString &text)
{
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

TEST(ImportDataSection, VisitSectionsShowPlainTextWithClosedOriginalsAndHideWhenEmpty)
{
    QWidget card;
    auto *section = new ImportDataSection(ImportDataSection::Scope::Visit, &card);
    EXPECT_TRUE(section->isHidden());

    QList<ImportSourceRecordSnapshot> records = ImportDataFixtures::belloVisits();
    // The tags must reach the label unchanged. Finding the literal "<b>beißt</b>" below shows that
    // they are neither stripped nor escaped, and the format check shows that they aren't rendered.
    records[0].originals.html.set(LegacyField::Notes, u"<b>beißt</b>"_s);
    section->setRecords(records);
    EXPECT_FALSE(section->isHidden());
    const QList<OriginalValuesDisclosure *> originals =
        section->findChildren<OriginalValuesDisclosure *>();
    ASSERT_EQ(originals.size(), 2);
    for (OriginalValuesDisclosure *disclosure : originals)
        EXPECT_FALSE(disclosure->isExpanded());
    for (const QLabel *label : section->findChildren<QLabel *>()) {
        // A QLabel starts with Qt::AutoText, which would take such a note for rich text, so each
        // label other than a symbol has to be set to PlainText.
        if (!qobject_cast<const SymbolLabel *>(label)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    ASSERT_TRUE(importLabelWithText(*section, u"<b>beißt</b>"_s));
    const QLabel *pageID = importLabelWithText(*section, records[0].pageID);
    ASSERT_TRUE(pageID);
    EXPECT_TRUE(pageID->textInteractionFlags() & Qt::TextSelectableByMouse);

    originals[0]->disclosure()->click();
    EXPECT_TRUE(originals[0]->isExpanded());

    section->setRecords({});
    EXPECT_TRUE(section->isHidden());
}

TEST(ImportDataSection, Screenshots)
{
    const QList<ImportSourceRecordSnapshot> records = ImportDataFixtures::belloVisits();
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const auto &[scope, name] :
             {std::pair{ImportDataSection::Scope::Client, u"import-data-client"_s},
              std::pair{ImportDataSection::Scope::Pet, u"import-data-pet"_s},
              std::pair{ImportDataSection::Scope::Visit, u"import-data-visit"_s}}) {
            QWidget card;
            auto *layout = new QVBoxLayout(&card);
            auto *section = new ImportDataSection(scope, &card);
            layout->addWidget(section);
            section->setRecords(records);
            // Opened while shown, as by the user, so that the layouts take its rows in.
            card.show();
            // Opens the disclosure that findChild() returns and closes the others. For the client
            // and pet cards the list is empty and nothing happens.
            for (OriginalValuesDisclosure *disclosure : card.findChildren<OriginalValuesDisclosure *>())
                disclosure->setExpanded(disclosure == card.findChild<OriginalValuesDisclosure *>());
            // No event loop runs here, so the layout requests that opening a disclosure posts are
            // delivered by hand. Otherwise the height below could be measured from an outdated
            // layout.
            QCoreApplication::sendPostedEvents();
            const QList<OriginalValuesDisclosure *> disclosures = card.findChildren<OriginalValuesDisclosure *>();
            // Bello's visits bring originals to the visit card; the first one is shown open.
            EXPECT_EQ(disclosures.isEmpty(), scope != ImportDataSection::Scope::Visit) << name.toStdString();
            if (!disclosures.isEmpty()) {
                EXPECT_TRUE(disclosures.first()->isExpanded());
                EXPECT_TRUE(disclosures.first()->details()->isVisibleTo(&card));
            }
            // heightForWidth() returns -1 when the layout's height doesn't depend on its width;
            // the size hint is used then.
            const int height = card.heightForWidth(560);
            card.resize(560, height > 0 ? height : card.sizeHint().height());
            ViewShots::shoot(card, name + suffix, false);
        }
    });
}

} // namespace
