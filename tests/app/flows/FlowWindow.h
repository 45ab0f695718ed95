#pragma once

#include "domain/navigation/SidebarSection.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "app/MainSplitView.h"

#include "features/StoreSandbox.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class AppDependencies;
class CardWindows;
class InMemoryKeychain;
class MainWindow;
class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QMenu;
class QMessageBox;

/** Long enough for a pass, a plan or a backup under the sanitizers. */
constexpr int flowTimeoutMs = 60'000;

/**
 * The real main window over the real session, on stores, backups and settings in a folder of
 * its own, driven as the user drives it: clicks, keys and the real question boxes. Its steps
 * return false, after saying why, when what they wait for does not come.
 */
class FlowWindow
{
public:
    struct Options
    {
        StoreSelection selection = StoreSelection::Development;
        /** The sync-test flavour keeps its keychain in memory. */
        AppFlavor flavor = AppFlavor::Development;
    };

    FlowWindow();
    explicit FlowWindow(Options options);
    ~FlowWindow();
    FlowWindow(const FlowWindow &) = delete;
    FlowWindow &operator=(const FlowWindow &) = delete;

    MainWindow &window() const { return *m_window; }
    CardWindows &cardWindows() const { return *m_cardWindows; }
    /** Closes the main window as the user does and opens a new one over the same session. */
    void reopenWindow();
    AppSession &session() const { return *m_session; }
    AppDependencies &dependencies() const;
    /** Saves a client of that name with one dog, through the repository; the dog's id. */
    QUuid addClientWithDog(const QString &client, const QString &dog) const;
    StoreSandbox &sandbox() { return m_sandbox; }
    /** The window's content over the open store; null while none is open. */
    MainSplitView *content() const;
    /** The page or list the window shows now, when it is a T. */
    template <typename T>
    T *page() const
    {
        return qobject_cast<T *>(mainColumn());
    }

    /** Waits until the content `before` is gone and one over an open store is shown. */
    [[nodiscard]] bool waitForNewContent(const QPointer<MainSplitView> &before) const;

    /** Clicks the section's row in the sidebar and waits until its page is up. */
    [[nodiscard]] bool goTo(SidebarSection section);

    /** Opens the settings and clicks the card of this title; its page, when it is a T. */
    template <typename T>
    T *openSettings(const QString &title)
    {
        return qobject_cast<T *>(openSettingsPage(title));
    }

    /** The first shown widget that matches, looked for in the topmost windows first; else null. */
    static QWidget *shown(const std::function<bool(const QWidget &)> &matches);
    /** The first shown T in any window, else null. */
    template <typename T>
    static T *shownOf()
    {
        return qobject_cast<T *>(
            shown([](const QWidget &widget) { return qobject_cast<const T *>(&widget) != nullptr; }));
    }
    /** The shown widget of that object name in any window, else null. */
    template <typename T = QWidget>
    static T *find(const QString &objectName)
    {
        return qobject_cast<T *>(shown([&objectName](const QWidget &widget) {
            return qobject_cast<const T *>(&widget) && widget.objectName() == objectName;
        }));
    }
    /** Waits for the shown widget of that object name. */
    template <typename T = QWidget>
    static T *waitForWidget(const QString &objectName)
    {
        T *found = nullptr;
        if (!waitFor([&] { return (found = find<T>(objectName)) != nullptr; }))
            ADD_FAILURE() << "nothing shown named " << objectName.toStdString();
        return found;
    }
    /** The shown button with this text in any window, the topmost window first; else null. */
    static QAbstractButton *button(const QString &text);
    /** The shown text field of this accessible name, or placeholder, in any window; else null. */
    static QLineEdit *field(const QString &name);

    /** A left click in the middle of the widget, or at `at`; its window becomes the active one. */
    static void click(QWidget *widget, QPoint at = {});
    /** Waits for the shown, enabled button and clicks it. */
    [[nodiscard]] static bool clickButton(const QString &text);
    /** Replaces the field's text by typing. */
    [[nodiscard]] static bool type(const QString &field, const QString &text);
    /** Clicks the row of the item view after scrolling to it. */
    static void clickRow(QAbstractItemView &view, int row);
    /** The first record's row of a list or of a table in sections. */
    static QModelIndex firstRecord(const QAbstractItemView &rows);
    /** The first record's row as shown and read out, every column. */
    static QString firstRecordText(const QAbstractItemView &rows);
    /** Clicks the first record's row and opens its menu with the Menu key. */
    static void openRowMenu(QAbstractItemView &rows);
    /** Clicks "Speichern" of the open sheet and waits until it is gone. */
    [[nodiscard]] static bool saveSheet();
    /** Types `text` into the field of the first record's sheet and waits until its row shows it. */
    [[nodiscard]] static bool editFirstRecord(QAbstractItemView &rows, const QString &field, const QString &text);

    /** Clicks the button that opens a file chooser of that object name and picks `path` in it by typing its name. */
    [[nodiscard]] static bool chooseFile(const QString &button, const QString &chooserName, const QString &path);
    /** Switches to the import review's store from the data page and opens its import page. */
    [[nodiscard]] bool openImportReview();

    /** Waits for the real question box of this title and clicks its button. */
    [[nodiscard]] static bool answer(const QString &title, const QString &button);
    /** The shown question box of this title, else null. */
    static QMessageBox *question(const QString &title);
    /** Waits for the open popup menu and clicks its entry. */
    [[nodiscard]] static bool pick(const QString &entry);

    /** Runs events until `condition` holds; false after the timeout. */
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = flowTimeoutMs);

private:
    void openWindow();
    QWidget *mainColumn() const;
    QWidget *openSettingsPage(const QString &title);
    QString storePath(StoreSelection selection) const;

    StoreSandbox m_sandbox;
    OpenFormRegistry m_forms;
    std::shared_ptr<InMemoryKeychain> m_keychain;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<CardWindows> m_cardWindows;
    std::unique_ptr<MainWindow> m_window;
};
