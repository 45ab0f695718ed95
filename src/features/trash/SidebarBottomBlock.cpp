/*
 * Stacks the trash button above a badge chosen by whether there is a sync engine. Clicks go out as
 * openTrash(), while count and selection come in through the two setters and are passed on to the
 * button.
 */
#include "features/trash/SidebarBottomBlock.h"

#include "features/shared/widgets/LocalModeBadge.h"
#include "features/sync/SyncTestBadge.h"
#include "features/trash/SidebarTrashButton.h"

#include <QtWidgets/QVBoxLayout>

SidebarBottomBlock::SidebarBottomBlock(StoreEnvironment environment, SyncEngine *engine,
                                       AppSession *session, QWidget *parent)
    : QWidget(parent), m_trashButton(new SidebarTrashButton(engine != nullptr, this))
{
    // A click only asks for the trash page; the button's mark changes when the host calls
    // setTrashSelected().
    connect(m_trashButton, &SidebarTrashButton::clicked, this, &SidebarBottomBlock::openTrash);

    auto *trashRow = new QVBoxLayout;
    trashRow->setContentsMargins(10, 6, 10, 0);
    trashRow->addWidget(m_trashButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addLayout(trashRow);
    // The badge is chosen once and stays for the block's life; the parent owns it, so no pointer
    // is kept.
    if (engine)
        layout->addWidget(new SyncTestBadge(*engine, session, this));
    else
        layout->addWidget(new LocalModeBadge(environment, this));
}

void SidebarBottomBlock::setTrashCount(int count, const std::optional<QString> &error)
{
    m_trashButton->setCount(count, error);
}

void SidebarBottomBlock::setTrashSelected(bool selected)
{
    m_trashButton->setChecked(selected);
}

#include "moc_SidebarBottomBlock.cpp"
