/*
 * Keeps the column in step with the main navigation. Both navigation signals lead to one method,
 * which reads the whole state afresh and switches between placeholder and card stack. The path
 * view is created on the first selection, reused while something stays selected, and disposed of
 * once the selection is empty.
 */
#include "app/CardColumn.h"

#include "app/MainSplitModel.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

CardColumn::CardColumn(MainSplitModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_placeholder(new ContentUnavailableView(u"Nichts ausgewählt"_s, u"sidebar.squares.right"_s,
                                               u"Wählen Sie links einen Eintrag aus."_s, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder);

    MainNavigation &navigation = model.navigation();
    connect(&navigation, &MainNavigation::selectionChanged, this, &CardColumn::showNavigation);
    connect(&navigation, &MainNavigation::detailPathChanged, this, &CardColumn::showNavigation);
    // The signals report later changes only, so the state at construction is shown here.
    showNavigation();
}

void CardColumn::showNavigation()
{
    const MainNavigation &navigation = m_model.navigation();
    const std::optional<DetailRoute> selection = navigation.selection();
    m_placeholder->setVisible(!selection);
    if (!selection) {
        // The focus has to be looked up before the path view is disposed of, as afterwards its
        // ancestry can no longer be asked.
        const QWidget *focused = window()->focusWidget();
        const bool focusHere = focused && m_pathView && m_pathView->isAncestorOf(focused);
        // The member is already null when the signal below goes out, so a receiver finds no path
        // view.
        disposeWidget(std::exchange(m_pathView, nullptr));
        // A card deleted from within: the user goes on in the list beside it.
        if (focusHere)
            Q_EMIT closedWithFocus();
        return;
    }
    if (!m_pathView) {
        m_pathView = new CardPathView(m_model.dependencies(), this);
        connect(m_pathView, &CardPathView::backRequested, &m_model.navigation(),
                &MainNavigation::goBack);
        layout()->addWidget(m_pathView);
        m_pathView->show();
    }
    m_pathView->showStack(*selection, navigation.detailPath());
}

#include "moc_CardColumn.cpp"
