/*
 * Takes one client with her pet and visit through creating, editing, deleting, restoring and
 * searching, using the buttons, menus, fields and keys of the real window. It is a single long
 * test in which each stage builds on the records the stage before it left, so the order of the
 * stages matters. Row counts of 0 or 1 show whether a change has reached a list, and a page is
 * fetched again after the window has moved to another section.
 */
#include "FlowWindow.h"

#include "features/clients/ClientListView.h"
#include "features/lists/ListScreenView.h"
#include "features/pets/PetListView.h"
#include "features/shared/forms/FormSheet.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/trash/TrashRow.h"
#include "features/trash/TrashView.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableView.h"

#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

class RecordsFlowTest : public testing::Test
{
protected:
    /** The list of the section shown, once it holds `rows` rows. */
    template <typename List>
    List *listWith(SidebarSection section, int rows)
    {
        // No failure is recorded here, so callers have to check the result for null.
        if (!flow.goTo(section))
            return nullptr;
        List *list = nullptr;
        if (!FlowWindow::waitFor([&] {
                // Fetched anew on each poll, since the page may not be there yet right after the
                // section changes.
                list = flow.page<List>();
                return list && list->model().resultCount() == rows;
            }))
            ADD_FAILURE() << section.rawValue().toStdString() << " never showed " << rows << " rows";
        // After a timeout the failure is recorded, yet the last page seen is still returned. A
        // caller's null check therefore stops the test only if no page was found.
        return list;
    }

    static QString clientRow(const ClientListView &clients)
    {
        // Stands for the one client as long as the list holds a single row.
        return FlowWindow::firstRecordText(*clients.list());
    }

    FlowWindow flow;
};

TEST_F(RecordsFlowTest, AClientWithPetAndVisitIsMadeEditedDeletedAndRestored)
{
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    auto *clients = flow.page<ClientListView>();
    ASSERT_NE(clients, nullptr);

    // A client begun and thrown away with Esc leaves nothing behind.
    FlowWindow::click(clients->newClientButton());
    ASSERT_TRUE(flow.type(u"Name"_s, u"Bernd Kurz"_s));
    // The name typed before is an unsaved change, which is why Esc leads to a question here
    // instead of closing the sheet at once.
    QTest::keyClick(flow.field(u"Name"_s), Qt::Key_Escape);
    ASSERT_TRUE(flow.answer(u"Änderungen verwerfen?"_s, u"Verwerfen"_s));
    ASSERT_TRUE(FlowWindow::waitFor([] { return !FlowWindow::shownOf<FormSheet>(); }));

    FlowWindow::click(clients->newClientButton());
    ASSERT_TRUE(flow.type(u"Name"_s, u"Anna Berger"_s));
    ASSERT_TRUE(flow.type(u"Ort"_s, u"Graz"_s));
    ASSERT_TRUE(flow.saveSheet());
    // Exactly 1 also proves that the discarded client was not stored: with Bernd Kurz kept, the
    // list would hold 2 rows.
    clients = listWith<ClientListView>(SidebarSection::Clients, 1);
    ASSERT_NE(clients, nullptr);
    EXPECT_TRUE(clientRow(*clients).startsWith(u"Anna Berger, Graz"_s));

    // Her dog and its first visit, from her row's menu.
    FlowWindow::openRowMenu(*clients->list());
    ASSERT_TRUE(flow.pick(u"Neues Tier …"_s));
    ASSERT_TRUE(flow.type(u"Name"_s, u"Bello"_s));
    ASSERT_TRUE(flow.saveSheet());
    // The pet's name reaches the client's row some time after the sheet has closed, so the text is
    // waited for.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clientRow(*clients).contains(u"Bello"_s); }))
        << clientRow(*clients).toStdString();
    FlowWindow::openRowMenu(*clients->list());
    ASSERT_TRUE(flow.pick(u"Neuer Besuch …"_s));
    ASSERT_TRUE(flow.type(u"Betrag (€)"_s, u"45"_s));
    ASSERT_TRUE(flow.saveSheet());
    ASSERT_NE(listWith<PetListView>(SidebarSection::Pets, 1), nullptr);
    ASSERT_NE(listWith<VisitListView>(SidebarSection::Visits, 1), nullptr);

    // She moves, her dog turns out to be a poodle, and the visit cost more.
    clients = listWith<ClientListView>(SidebarSection::Clients, 1);
    ASSERT_NE(clients, nullptr);
    ASSERT_TRUE(FlowWindow::editFirstRecord(*clients->list(), u"Ort"_s, u"Linz"_s));
    auto *pets = listWith<PetListView>(SidebarSection::Pets, 1);
    ASSERT_NE(pets, nullptr);
    ASSERT_TRUE(FlowWindow::editFirstRecord(*pets->list(), u"Rasse"_s, u"Pudel"_s));
    auto *visits = listWith<VisitListView>(SidebarSection::Visits, 1);
    ASSERT_NE(visits, nullptr);
    ASSERT_TRUE(FlowWindow::editFirstRecord(*visits->table(), u"Betrag (€)"_s, u"50,00"_s));
    clients = listWith<ClientListView>(SidebarSection::Clients, 1);
    ASSERT_NE(clients, nullptr);

    // Into the trash through the real question, with her dog and its visit.
    FlowWindow::openRowMenu(*clients->list());
    ASSERT_TRUE(flow.pick(u"Kunde löschen …"_s));
    ASSERT_TRUE(flow.answer(u"Kunde „Anna Berger“ löschen?"_s, u"In den Papierkorb legen"_s));
    // The section has not changed since the page was fetched, so the same pointer can be used to
    // watch the row go.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->model().resultCount() == 0; }));
    ASSERT_NE(listWith<PetListView>(SidebarSection::Pets, 0), nullptr);

    // And back out of it.
    ASSERT_TRUE(flow.goTo(SidebarSection::Trash));
    auto *trash = flow.page<TrashView>();
    ASSERT_NE(trash, nullptr);
    // One row, although a client, a pet and a visit were deleted: the trash lists them as a single
    // entry, and restoring it brings all three back.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return trash->rows().size() == 1; }));
    ASSERT_TRUE(flow.clickButton(u"Wiederherstellen"_s));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return trash->rows().isEmpty(); }));
    clients = listWith<ClientListView>(SidebarSection::Clients, 1);
    ASSERT_NE(clients, nullptr);
    // Linz, not Graz: the restored client carries the edit made before she was deleted.
    EXPECT_TRUE(clientRow(*clients).contains(u"Linz"_s)) << clientRow(*clients).toStdString();

    // Ctrl+F searches the list; Esc empties the search and shows her again.
    QTest::keyClick(clients->list(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(clients->searchField()->hasFocus());
    // "Anna Berger" shares only "Ber" with this text, so the list must become empty. The discarded
    // Bernd Kurz would show up here.
    QTest::keyClicks(clients->searchField(), u"Bernd"_s);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->model().resultCount() == 0; }));
    QTest::keyClick(clients->searchField(), Qt::Key_Escape);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return clients->model().resultCount() == 1; }));
    // Pet and visit are looked at last, to see that they came back with their edited values, the
    // poodle and the 50,00, and not those first saved.
    pets = listWith<PetListView>(SidebarSection::Pets, 1);
    ASSERT_NE(pets, nullptr);
    EXPECT_TRUE(FlowWindow::firstRecordText(*pets->list()).contains(u"Pudel"_s));
    visits = listWith<VisitListView>(SidebarSection::Visits, 1);
    ASSERT_NE(visits, nullptr);
    EXPECT_TRUE(FlowWindow::firstRecordText(*visits->table()).contains(u"50,00"_s));
}

} // namespace
