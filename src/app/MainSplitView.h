#pragma once

#include "domain/navigation/DetailRoute.h"

#include <QtWidgets/QWidget>

#include <functional>

class CardColumn;
class MainSplitModel;
class QSplitter;
class SidebarView;

/**
 * The main window's content over an open store: the sidebar, then either a list column and a
 * card column or one full page, as the section asks. Everything inside finds the window's
 * navigation and its card-window opener through the navigation environment.
 */
class MainSplitView : public QWidget
{
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const DetailRoute &)>;

    /** Takes ownership of the model. */
    MainSplitView(MainSplitModel *model, OpenWindow openWindow, QWidget *parent = nullptr);

    MainSplitModel &model() const { return *m_model; }
    SidebarView *sidebar() const { return m_sidebar; }
    /** The list column, or the full page; the card column is separate. */
    QWidget *mainColumn() const { return m_mainColumn; }
    /** Null on a full page. */
    CardColumn *cardColumn() const { return m_cardColumn; }
    QSplitter *splitter() const { return m_splitter; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSection();
    /** The focus onto the page's list, or its first control, once the page is shown. */
    void focusMainColumn();
    void showCardColumn();
    void applyColumnWidths();
    /** The column's least width, or more where its content needs more, as at a larger font. */
    void keepColumnWhole(int index);

    MainSplitModel *m_model;
    QSplitter *m_splitter;
    SidebarView *m_sidebar;
    QWidget *m_mainColumn = nullptr;
    CardColumn *m_cardColumn = nullptr;
    bool m_refreshedOnce = false;
};
