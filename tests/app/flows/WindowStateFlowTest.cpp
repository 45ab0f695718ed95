/*
 * Checks what a window keeps when it is closed and opened again: its frame, the widths of its
 * columns, and a place inside the screen. Each test sets a geometry, waits until the window has
 * taken it, calls reopenWindow() and looks at the new window. Content and splitter must be fetched
 * anew after that call, since the earlier ones belong to the old window.
 */
#include "FlowWindow.h"

#include "app/CardColumn.h"
#include "app/CardWindowRoot.h"
#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "domain/clients/ClientDraft.h"
#include "features/session/AppDependencies.h"
#include "features/shared/navigation/MainNavigation.h"
#include "repositories/CRMRepository.h"

#include "features/LayoutChecks.h"

#include <QtGui/QScreen>
#include <QtWidgets/QSplitter>

using namespace Qt::StringLiterals;

namespace {

/** Drags the dividers as the user does, so that the window keeps the widths. */
void dragColumns(QSplitter &splitter, const QList<int> &sizes)
{
    // QSplitter::setSizes() does not emit splitterMoved, which a drag by hand does, so the signal
    // is sent here for each divider. Qt counts from 1 because handle 0 is always hidden: three
    // sizes give dividers 1 and 2.
    splitter.setSizes(sizes);
    for (int divider = 1; divider < sizes.size(); ++divider)
        Q_EMIT splitter.splitterMoved(0, divider);
}

TEST(WindowStateFlow, TheMainWindowComesBackWithItsFrameAndTheColumnsAsDragged)
{
    FlowWindow flow;
    ClientDraft draft;
    draft.displayName = u"Anna Berger"_s;
    const DetailRoute anna = DetailRoute::client(flow.dependencies().repository().createClient(draft));
    ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
    flow.content()->model().navigation().selectEntry(anna, false);

    const QRect frame(70, 60, 1100, 720);
    flow.window().setGeometry(frame);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return flow.window().geometry() == frame; }));
    QSplitter &before = *flow.content()->splitter();
    // Two handles lie between three columns. With 1100 pixels and handles of 1 pixel, 1098 remain;
    // 250 and 430 take 680, so the third column gets 418.
    const int columns = before.contentsRect().width() - 2 * before.handleWidth();
    dragColumns(before, {250, 430, columns - 680});
    // Read back as a copy, because the splitter may adjust what it is given and `before` must not
    // be used once the window is reopened.
    const QList<int> dragged = before.sizes();
    ASSERT_EQ(dragged.first(2), (QList<int>{250, 430}));

    flow.reopenWindow();
    EXPECT_EQ(flow.window().geometry(), frame);
    ASSERT_NE(flow.content(), nullptr);
    // The new window opens on the section last shown; the entry is chosen anew.
    flow.content()->model().navigation().selectEntry(anna, false);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return flow.content()->cardColumn()->isVisible(); }));
    // The card column takes the rest, as it always does.
    const QList<int> shown = flow.content()->splitter()->sizes();
    EXPECT_EQ(shown.first(2), dragged.first(2));
    // The last column takes what is left, so it may differ by a pixel from rounding.
    EXPECT_NEAR(shown.last(), dragged.last(), 1);
}

TEST(WindowStateFlow, TheMainAndACardWindowOpenInsideTheScreenAlsoFromAFrameKeptOnATallerOne)
{
    FlowWindow flow;
    const QRect available = flow.window().screen()->availableGeometry();
    // As high as the available area but starting at y 47, so it reaches past the lower edge: in an
    // area from 0 to 800 it would end at 847.
    const QRect tall(40, 47, 1180, available.height());
    flow.window().setGeometry(tall);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return flow.window().geometry() == tall; }));
    flow.reopenWindow();
    ASSERT_TRUE(FlowWindow::waitFor([&] { return flow.window().isVisible(); }));
    EXPECT_EQ(LayoutChecks::outsideScreen(flow.window()), QString());

    ClientDraft draft;
    draft.displayName = u"Anna Berger"_s;
    const DetailRoute anna = DetailRoute::client(flow.dependencies().repository().createClient(draft));
    flow.cardWindows().open(anna);
    const CardWindowRoot *card = flow.cardWindows().window(anna);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return card->isVisible(); }));
    EXPECT_EQ(LayoutChecks::outsideScreen(*card), QString());
}

} // namespace
