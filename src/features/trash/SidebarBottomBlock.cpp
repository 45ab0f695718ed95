#include "features/trash/SidebarBottomBlock.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/widgets/LocalModeBadge.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

SidebarBottomBlock::SidebarBottomBlock(StoreEnvironment environment, QWidget *parent)
    : QWidget(parent),
      m_trashButton(new QPushButton(SymbolIcon::icon(u"trash"), u"Papierkorb"_s, this)),
      m_count(new QLabel(this))
{
    m_trashButton->setFlat(true);
    m_trashButton->setCheckable(true);
    m_trashButton->setStyleSheet(u"text-align: left; padding: 4px 8px;"_s);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setForegroundRole(QPalette::PlaceholderText);
    connect(m_trashButton, &QPushButton::clicked, this, [this] {
        // Only the shown section marks the entry; a press asks for it, nothing more.
        m_trashButton->setChecked(m_selected);
        Q_EMIT openTrash();
    });

    auto *trashRow = new QHBoxLayout;
    trashRow->setContentsMargins(8, 0, 16, 0);
    trashRow->addWidget(m_trashButton, 1);
    trashRow->addWidget(m_count);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    layout->addLayout(trashRow);
    // Sync arrives with the sync engine; until then every store works on this device only.
    layout->addWidget(new LocalModeBadge(environment, this));
    setTrashCount(0);
}

void SidebarBottomBlock::setTrashCount(int count)
{
    m_count->setText(count > 0 ? QString::number(count) : QString());
}

void SidebarBottomBlock::setTrashSelected(bool selected)
{
    m_selected = selected;
    m_trashButton->setChecked(selected);
}

QString SidebarBottomBlock::countText() const
{
    return m_count->text();
}
