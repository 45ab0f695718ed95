/*
 * Drives the whole program in a test as a user would: it opens a store in a sandbox, shows the
 * real main window and works it with mouse clicks and keys. Widgets are found by what is visible,
 * by text or name, and searched from the topmost window down. Most steps wait for their target,
 * act and then wait for the effect, and they report a failure themselves besides returning false
 * or null. Content is looked up again at each poll, because switching the store replaces the view
 * inside the window.
 */
#include "FlowWindow.h"

#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/SettingsPage.h"
#include "app/SidebarView.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/shared/forms/FormSheet.h"
#include "features/shared/widgets/FocusOrder.h"
#include "features/shared/widgets/ToolButtonReturnKey.h"
#include "features/trash/SidebarBottomBlock.h"
#include "features/trash/SidebarTrashButton.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "engine/client/VelmoServerIdentity.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "&Speichern" and "Speichern" are the same button to the user.
QString flowShownText(QString text)
{
    // A doubled ampersand stands for a real one, so it is parked as a control character while the
    // single ones are removed: "Kunden && &Tiere" becomes "Kunden & Tiere".
    return text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
}

/** Popups and modal dialogs first: they are the windows the user sees on top. */
QList<QWidget *> flowWindowsTopmostFirst()
{
    QList<QWidget *> windows;
    for (QWidget *top : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
        if (top)
            windows.append(top);
    // The popup and the modal dialog are among the top-level widgets too, hence the test against
    // listing them twice. Hidden windows are left out.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && !windows.contains(top))
            windows.append(top);
    return windows;
}

void flowClickIndex(QAbstractItemView &view, const QModelIndex &index)
{
    // Scrolled into view first, because a row outside the viewport has no place there that a click
    // could hit.
    view.scrollTo(index);
    FlowWindow::click(view.viewport(), view.visualRect(index).center());
}

} // namespace

FlowWindow::FlowWindow() : FlowWindow(Options{}) {}

FlowWindow::FlowWindow(Options options)
{
    // The keys as the program sets them up.
    ToolButtonReturnKey::install(*qApp);
    FocusOrder::install(*qApp);
    const AppSession::Locate locate = [this](StoreSelection chosen) { return storePath(chosen); };
    // Stays empty unless the flavor is SyncTest, so other flavors open their store without a sync
    // connection. The setup goes to the session as well as to the first opening.
    AppSyncSetup syncSetup;
    if (options.flavor == AppFlavor::SyncTest) {
        m_keychain = std::make_shared<InMemoryKeychain>();
        syncSetup = [this](AppDependencies &dependencies) {
            dependencies.connectSync(m_keychain, VelmoServerIdentity::formatTag(m_sandbox.defaults()));
        };
    }
    AppLaunchState state = AppBootstrap::open(options.selection, locate(options.selection), m_sandbox.defaults(),
                                              options.flavor, QDateTime::currentDateTimeUtc(), syncSetup);
    m_session = std::make_unique<AppSession>(
        std::move(state), options.selection, m_forms, m_sandbox.defaults(),
        AppSession::Options{options.flavor, locate, [this] { return m_sandbox.path(u"Sicherungen"_s); }, {},
                            syncSetup});
    // Made before the window, which takes both the session and the card windows by reference.
    m_cardWindows = std::make_unique<CardWindows>(m_session.get());
    openWindow();
}

void FlowWindow::reopenWindow()
{
    // Only the window is replaced; the session, its open store and the card windows carry on. The
    // old window's posted deletions are carried out before the new one appears.
    m_window->close();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openWindow();
}

void FlowWindow::openWindow()
{
    m_window = std::make_unique<MainWindow>(*m_session, *m_cardWindows);
    m_window->show();
    // Reported with ADD_FAILURE because this runs from the constructor, where the fatal assertions
    // of GoogleTest cannot be used. The window must be active as well as exposed, or the keys
    // typed later may not reach it.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        ADD_FAILURE() << "the main window never came up";
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        ADD_FAILURE() << "the main window never became active";
}

// Taken down from the outside in: the window refers to the card windows and the session, and the
// card windows point to the session. Deletions still posted are carried out here, so that no
// leftover widget turns up in the next test's search.
FlowWindow::~FlowWindow()
{
    m_window.reset();
    m_cardWindows.reset();
    m_session.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Needs an open store, as the dependencies are dereferenced without a check.
AppDependencies &FlowWindow::dependencies() const
{
    return *m_session->state().dependencies();
}

// Goes through the repository instead of the forms, for tests in which the records are only the
// starting point. The id returned is the dog's, not the client's.
QUuid FlowWindow::addClientWithDog(const QString &client, const QString &dog) const
{
    CRMRepository &repository = dependencies().repository();
    ClientDraft owner;
    owner.displayName = client;
    PetDraft pet;
    pet.ownerID = repository.createClient(owner);
    pet.name = dog;
    pet.species = PetSpeciesValue::Dog;
    return repository.createPet(pet);
}

// Null while the root shows something other than the split view, which is how the callers tell
// that no store is open.
MainSplitView *FlowWindow::content() const
{
    const RootView *root = m_window->rootView();
    return root ? qobject_cast<MainSplitView *>(root->content()) : nullptr;
}

QWidget *FlowWindow::mainColumn() const
{
    const MainSplitView *split = content();
    return split ? split->mainColumn() : nullptr;
}

// The guarded pointer turns null when the old view is destroyed, and only then does a visible view
// count as the new one. It has to be taken before the step that reopens the store; a null pointer
// would let the view already there pass.
bool FlowWindow::waitForNewContent(const QPointer<MainSplitView> &before) const
{
    const bool shown = waitFor([&] {
        return !before && m_session->isStoreOpen() && content() && content()->isVisible();
    });
    if (!shown)
        ADD_FAILURE() << "the window was not made anew over an open store";
    return shown;
}

bool FlowWindow::goTo(SidebarSection section)
{
    if (!waitFor([this] { return content() && content()->isVisible(); })) {
        ADD_FAILURE() << "no store is open";
        return false;
    }
    SidebarView &sidebar = *content()->sidebar();
    // The trash has a button of its own below the list, so it is not looked up among the rows.
    if (section == SidebarSection::Trash) {
        click(sidebar.bottomBlock()->trashButton());
    } else {
        const int row = content()->model().sidebar().rowOf(section);
        if (row < 0) {
            ADD_FAILURE() << "the sidebar lists no " << section.rawValue().toStdString();
            return false;
        }
        clickRow(*sidebar.list(), row);
    }
    // The navigation and the visible column are both awaited, since the section may be set before
    // its page is on screen.
    const bool shown = waitFor([this, section] {
        return content() && content()->model().navigation().section() == section && mainColumn()
               && mainColumn()->isVisible();
    });
    if (!shown)
        ADD_FAILURE() << "the section " << section.rawValue().toStdString() << " did not open";
    return shown;
}

QWidget *FlowWindow::openSettingsPage(const QString &title)
{
    if (!goTo(SidebarSection::Settings))
        return nullptr;
    auto *settings = page<SettingsPage>();
    SettingsCard *card = settings ? settings->entry(title) : nullptr;
    if (!card) {
        ADD_FAILURE() << "the settings have no card " << title.toStdString();
        return nullptr;
    }
    click(card);
    QWidget *opened = nullptr;
    // The page is asked for again at each poll, as it need not exist until the card was clicked.
    if (!waitFor([&] { return (opened = settings->page(title)) && opened->isVisible(); }))
        ADD_FAILURE() << "the settings page " << title.toStdString() << " did not open";
    return opened;
}

QWidget *FlowWindow::shown(const std::function<bool(const QWidget &)> &matches)
{
    for (QWidget *top : flowWindowsTopmostFirst()) {
        // The window itself is tested before its children, so a message box or a menu can be the
        // match. The first hit in the topmost window wins over the same text in a window beneath
        // it.
        if (matches(*top))
            return top;
        for (QWidget *found : top->findChildren<QWidget *>())
            if (found->isVisible() && matches(*found))
                return found;
    }
    return nullptr;
}

QAbstractButton *FlowWindow::button(const QString &text)
{
    return qobject_cast<QAbstractButton *>(shown([&text](const QWidget &widget) {
        // Other widget types fail the cast and are passed over, which is why the cast of the
        // result outside cannot go wrong.
        const auto *button = qobject_cast<const QAbstractButton *>(&widget);
        return button && flowShownText(button->text()) == text;
    }));
}

QLineEdit *FlowWindow::field(const QString &name)
{
    return qobject_cast<QLineEdit *>(shown([&name](const QWidget &widget) {
        const auto *field = qobject_cast<const QLineEdit *>(&widget);
        // Either name will do, since some fields are labelled for accessibility and others only by
        // their placeholder.
        return field && (field->accessibleName() == name || field->placeholderText() == name);
    }));
}

void FlowWindow::click(QWidget *widget, QPoint at)
{
    // A click into a window brings it forward, as the window manager would; popups stay as they are.
    QWidget *window = widget->window();
    // A popup is left alone because activating a window could close it before the click arrives.
    if (window->windowType() != Qt::Popup && !window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            ADD_FAILURE() << "the window of the click never became active";
    }
    // The point (0, 0) counts as no point in Qt, so a click asked for in the top left corner lands
    // in the centre.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

bool FlowWindow::clickButton(const QString &text)
{
    QAbstractButton *found = nullptr;
    // Disabled buttons are waited for as well, because a form may enable its button only after the
    // last input was checked.
    if (!waitFor([&] { return (found = button(text)) && found->isEnabled(); })) {
        ADD_FAILURE() << "no enabled button " << text.toStdString();
        return false;
    }
    click(found);
    return true;
}

bool FlowWindow::type(const QString &name, const QString &text)
{
    QLineEdit *found = nullptr;
    if (!waitFor([&] { return (found = field(name)) && found->isEnabled(); })) {
        ADD_FAILURE() << "no text field " << name.toStdString();
        return false;
    }
    click(found);
    // The old text is selected and deleted with keys, so the field sees the same editing as from a
    // user. An empty text therefore just clears the field.
    QTest::keyClick(found, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(found, Qt::Key_Backspace);
    QTest::keyClicks(found, text);
    return true;
}

void FlowWindow::clickRow(QAbstractItemView &view, int row)
{
    flowClickIndex(view, view.model()->index(row, 0));
}

QModelIndex FlowWindow::firstRecord(const QAbstractItemView &rows)
{
    QModelIndex index = rows.model()->index(0, 0);
    // In a grouped list the top rows are headings, so the search goes down to the first child
    // until it meets a row without children. In a flat list that is row 0 itself.
    while (rows.model()->hasChildren(index))
        index = rows.model()->index(0, 0, index);
    return index;
}

QString FlowWindow::firstRecordText(const QAbstractItemView &rows)
{
    const QModelIndex record = firstRecord(rows);
    // The accessible text comes first, then the text of each column, joined as "text | column 1 |
    // column 2". A value is thus found whether the row draws it in one cell or in several.
    QStringList texts{record.data(Qt::AccessibleTextRole).toString()};
    for (int column = 0; column < rows.model()->columnCount(record.parent()); ++column)
        texts.append(record.siblingAtColumn(column).data().toString());
    return texts.join(u" | "_s);
}

void FlowWindow::openRowMenu(QAbstractItemView &rows)
{
    // The click makes the record the current one, so the menu opened by the key is the menu of
    // that row.
    flowClickIndex(rows, firstRecord(rows));
    QTest::keyClick(&rows, Qt::Key_Menu);
}

bool FlowWindow::saveSheet()
{
    if (!clickButton(u"Speichern"_s))
        return false;
    // The sheet closes only when the save went through. If it stays, the text of a message box on
    // screen is added to the failure, which then tells why.
    const bool closed = waitFor([] { return !shownOf<FormSheet>(); });
    if (!closed) {
        const QMessageBox *alert = shownOf<QMessageBox>();
        const QString why = alert ? u": "_s + alert->text() + u" – "_s + alert->informativeText() : QString();
        ADD_FAILURE() << "the sheet stayed open" << why.toStdString();
    }
    return closed;
}

bool FlowWindow::editFirstRecord(QAbstractItemView &rows, const QString &field, const QString &text)
{
    openRowMenu(rows);
    if (!pick(u"Bearbeiten …"_s) || !type(field, text) || !saveSheet())
        return false;
    // The row is read again at each poll, because the list takes in the change some time after the
    // sheet has closed. The text has to be in the first record still, so an edit that moves the
    // row elsewhere in the order does not fit here.
    const bool shown = waitFor([&] { return firstRecordText(rows).contains(text); });
    if (!shown)
        ADD_FAILURE() << "the row never showed " << text.toStdString() << ": "
                      << firstRecordText(rows).toStdString();
    return shown;
}

QMessageBox *FlowWindow::question(const QString &title)
{
    return qobject_cast<QMessageBox *>(shown([&title](const QWidget &widget) {
        const auto *box = qobject_cast<const QMessageBox *>(&widget);
        return box && box->text() == title;
    }));
}

bool FlowWindow::answer(const QString &title, const QString &button)
{
    QMessageBox *box = nullptr;
    if (!waitFor([&] { return (box = question(title)) != nullptr; })) {
        ADD_FAILURE() << "no question " << title.toStdString();
        return false;
    }
    // Only the buttons of this box are searched, so a button with the same text in the window
    // behind it is not hit.
    for (QAbstractButton *candidate : box->buttons()) {
        if (flowShownText(candidate->text()) == button) {
            click(candidate);
            return true;
        }
    }
    ADD_FAILURE() << "the question " << title.toStdString() << " has no button " << button.toStdString();
    return false;
}

bool FlowWindow::pick(const QString &entry)
{
    QMenu *menu = nullptr;
    // The cast lets only a real menu pass; another popup, such as a combo box's list, does not end
    // the wait.
    if (!waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; })) {
        ADD_FAILURE() << "no menu opened for " << entry.toStdString();
        return false;
    }
    for (QAction *action : menu->actions()) {
        if (flowShownText(action->text()) != entry)
            continue;
        // A click on a disabled entry would do nothing and leave the menu open, so it is reported
        // here, where the cause is plain.
        if (!action->isEnabled()) {
            ADD_FAILURE() << "the entry " << entry.toStdString() << " is disabled";
            return false;
        }
        // Entries are not widgets of their own, so the menu is clicked at the entry's place in it.
        click(menu, menu->actionGeometry(action).center());
        return true;
    }
    ADD_FAILURE() << "the menu has no entry " << entry.toStdString();
    return false;
}

bool FlowWindow::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Each selection has a folder of its own in the sandbox, so switching stores does not mix their
// files.
QString FlowWindow::storePath(StoreSelection selection) const
{
    return m_sandbox.path(selection.rawValue() + u"/Tandor.sqlite"_s);
}

bool FlowWindow::chooseFile(const QString &button, const QString &chooserName, const QString &path)
{
    if (!clickButton(button))
        return false;
    auto *chooser = waitForWidget<QFileDialog>(chooserName);
    if (!chooser)
        return false;
    // The folder is set first, since only the bare file name is typed and the dialog resolves it
    // against its folder. The field's object name is that of Qt's own file dialog; a native one
    // has no such child.
    chooser->setDirectory(QFileInfo(path).absolutePath());
    auto *fileName = chooser->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!fileName) {
        ADD_FAILURE() << "the chooser has no field for the file name";
        return false;
    }
    QTest::keyClicks(fileName, QFileInfo(path).fileName());
    QTest::keyClick(fileName, Qt::Key_Return);
    return true;
}

bool FlowWindow::openImportReview()
{
    if (!openSettings<DataImportSettingsView>(DataImportSettingsView::navigationTitle()))
        return false;
    // Remembered before the click, so that the wait can tell the old view from the one made for
    // the other store.
    const QPointer<MainSplitView> shown = content();
    if (!clickButton(DataImportPageModel::switchTitle(StoreSelection::ImportReview)) || !waitForNewContent(shown))
        return false;
    // A new view alone does not prove which store is behind it, so the session is asked before
    // going on to the section.
    if (m_session->selection() != StoreSelection::ImportReview) {
        ADD_FAILURE() << "the import review's store is not the one open";
        return false;
    }
    return goTo(SidebarSection::ImportReview);
}
