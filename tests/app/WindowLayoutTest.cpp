/*
 * Lays out the main window over one client, one pet and one visit with very long values and checks
 * that nothing is cut off or pushed out of view. The fixture writes the records first and then
 * builds the view on the same session; each test walks through the window sizes, in light and in
 * dark, and selects its entries through the navigation rather than by clicks. The first test looks
 * for sideways scrolling in the cards, the second measures the visit table's columns with and
 * without a card beside them. Each combination is also kept as a picture.
 */
#include "app/CardColumn.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/RootView.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "features/session/AppDependencies.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/visits/MoneyCell.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableView.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include "SessionFixture.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"
#include "support/TestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

using namespace Qt::StringLiterals;

namespace {

using S = SidebarSection;

/** The main window's columns at the two sizes a salon uses most: a laptop and the smallest. */
const QSize windowSizes[] = {QSize(1280, 780), RootView::minimumContentSize};

/** Records with the longest values a salon's data holds, in every field a card shows. */
class WindowLayoutTest : public SessionFixture
{
protected:
    // The records are made from the owner down, since a pet draft needs the client's id and a
    // visit draft the pet's.
    void SetUp() override
    {
        openSession();
        CRMRepository &repository = session->state().dependencies()->repository();
        // The address and the label are long on purpose, as is the client's name below, which can
        // only wrap at its blanks and hyphens.
        ContactDraft mail = ContactDraft::newRow();
        mail.kind = ContactKindValue::Email;
        mail.value = u"maximiliane.hohenzollern@beispiel-hundesalon.de"_s;
        mail.label = u"privat, bitte nur abends"_s;
        client = repository.createClient({u"Familie Maximiliane Wilhelmine von Hohenzollern-Sigmaringen"_s,
                                          u"Mönchengladbach-Rheindahlen"_s,
                                          u"Ruft meistens kurz vor Ladenschluss an."_s,
                                          {mail}});
        PetDraft petDraft;
        petDraft.ownerID = client;
        petDraft.name = u"Prinzessin Wilhelmine vom Drachenfelser Schlossgarten"_s;
        petDraft.breed = u"Deutsch Drahthaar Langhaar Mischling"_s;
        petDraft.species = PetSpeciesValue::Dog;
        pet = repository.createPet(petDraft);
        VisitDraft visitDraft;
        visitDraft.petID = pet;
        // This date and the amounts below come back in the table test as "14.02.2026", 109300 and
        // 1250, so change them together.
        visitDraft.visitDate = CalendarDate::fromYearMonthDay(2026, 2, 14);
        visitDraft.serviceText = u"Baden, Schneiden, Krallen, Ohren, Zähne – komplett\nmit Nachschnitt"_s;
        visitDraft.amountText = u"1093,00"_s;
        visitDraft.tipText = u"12,50"_s;
        visit = repository.createVisit(visitDraft);
        // As the import keeps them: the page's id in the old export, 32 digits without a blank.
        StoreContext &context = session->state().dependencies()->persistence().context();
        // The visit already exists here, so its row is fetched by the id that createVisit returned
        // and changed within a commit of its own.
        repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
            VisitMO *row = context.fetchObject<VisitMO>(VisitMO::entityName, visit);
            row->setSourceSystem(u"Notion"_s);
            row->setSourceRecordID(u"1f3a5c7e9b2d4f6a8c0e1b3d5f7a9c2e"_s);
            row->setPaymentMethod(u"none"_s);
        });
        // The last argument is the handler for opening an entry in a window of its own; it does
        // nothing, as these tests stay within the main window.
        view = std::make_unique<MainSplitView>(
            new MainSplitModel(StoreDisplayInfo{StoreEnvironment::Development, u"/tmp/x"_s},
                               session->state().dependencies(), S::Clients, session.get()),
            [](const DetailRoute &) {});
    }
    MainNavigation &navigation() { return view->model().navigation(); }
    // The section is selected before the entry, and the size is set before the window is shown, so
    // the first layout already has the width under test.
    void showEntry(S section, const DetailRoute &route, QSize size)
    {
        navigation().selectSection(section, false);
        navigation().selectEntry(route, false);
        view->resize(size);
        view->show();
        // The card's reads and layouts arrive over a few turns of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    }

    QUuid client;
    QUuid pet;
    QUuid visit;
    std::unique_ptr<MainSplitView> view;
};

QString sizeName(QSize size)
{
    return QString::number(size.width()) + u'x' + QString::number(size.height());
}

TEST_F(WindowLayoutTest, NoCardScrollsSidewaysAtEitherWindowSize)
{
    const std::pair<S, DetailRoute> cards[] = {{S::Clients, DetailRoute::client(client)},
                                               {S::Pets, DetailRoute::pet(pet)},
                                               {S::Visits, DetailRoute::visit(visit)}};
    // The body runs once for each appearance, and the suffix keeps the pictures of one run from
    // replacing those of the other.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const QSize size : windowSizes) {
            for (const auto &[section, route] : cards) {
                showEntry(section, route, size);
                // Without an open card the column would have nothing to scroll and the next check
                // would pass for no reason.
                ASSERT_NE(view->cardColumn()->pathView(), nullptr);
                EXPECT_EQ(LayoutChecks::sidewaysScrolling(*view->cardColumn()), QStringList())
                    << qPrintable(section.rawValue() + u' ' + sizeName(size));
                ViewShots::shoot(*view, u"window-"_s + section.rawValue() + u'-' + sizeName(size) + suffix,
                                 false);
            }
        }
    });
}

TEST_F(WindowLayoutTest, TheVisitTableShowsDatesAndAmountsWholeAndTheListFillsAnEmptyWindow)
{
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const QSize size : windowSizes) {
            for (const bool selected : {false, true}) {
                navigation().selectSection(S::Visits, false);
                // An empty optional clears the selection left by the round before, so the table is
                // measured alone first and then beside the card.
                navigation().selectEntry(selected ? std::optional(DetailRoute::visit(visit)) : std::nullopt, true);
                view->resize(size);
                view->show();
                QApplication::processEvents();
                const QString name = u"window-visit-table-"_s + sizeName(size) + (selected ? u"-card"_s : u""_s);
                auto *list = qobject_cast<VisitListView *>(view->mainColumn());
                ASSERT_NE(list, nullptr);
                // Without a selection there is no empty card beside the table.
                EXPECT_EQ(view->cardColumn()->isVisible(), selected) << qPrintable(name);
                // With no card the list has to take over the free width: at 1280 it must be wider
                // than 640.
                if (!selected) {
                    EXPECT_GT(list->width(), size.width() / 2) << qPrintable(name);
                }

                VisitTableView *table = list->table();
                const QFont font = table->font();
                // Gives the width left for text in a column: the section's current width and the
                // row height make up a cell, and contentRect takes the cell's margins off.
                // Measuring the section alone would promise more room than the text gets.
                const auto room = [table](VisitColumn column) {
                    const int number = VisitTableColumns::numberOf(column);
                    const QRect cell(0, 0, table->header()->sectionSize(number), VisitTableCell::rowHeight(table->font()));
                    return VisitTableCell::contentRect(cell, number).width();
                };
                // Amounts are counted in cents, so 109300 is 1.093,00 €. shownText gets the room
                // at hand, and only the full text with its separator and currency sign passes.
                EXPECT_EQ(MoneyCell(109300).shownText(font, room(VisitColumn::Amount)), u"1.093,00 €"_s)
                    << qPrintable(name);
                EXPECT_EQ(MoneyCell(1250).shownText(font, room(VisitColumn::Tip)), u"12,50 €"_s)
                    << qPrintable(name);
                // The date is compared by the width of its text in the table's font, so a larger
                // font needs a wider column to pass.
                EXPECT_GE(room(VisitColumn::Date), table->fontMetrics().horizontalAdvance(u"14.02.2026"_s))
                    << qPrintable(name);
                // On a laptop's screen the payment shows whole beside the list alone; beside a card
                // it gives way so that the status stays in view.
                if (size.width() >= 1280 && !selected) {
                    EXPECT_GE(room(VisitColumn::Payment), table->fontMetrics().horizontalAdvance(u"Nicht angegeben"_s))
                        << qPrintable(name);
                }
                if (size.width() >= 1280) {
                    // The status column's right edge is its position in the viewport plus its
                    // width. The position takes scrolling into account, so the check asks whether
                    // the column is in view now, not whether it could be scrolled there.
                    const int status = VisitTableColumns::numberOf(VisitColumn::Status);
                    EXPECT_LE(table->header()->sectionViewportPosition(status) + table->header()->sectionSize(status),
                              table->viewport()->width())
                        << qPrintable(name);
                }
                ViewShots::shoot(*view, name + suffix, false);
            }
        }
    });
}

} // namespace
