/*
 * Shows or hides a form of rows below an arrow button. Each click passes the opposite of
 * m_expanded to setExpanded, the one place that changes the flag, the arrow and the visibility
 * together.
 */
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

DisclosureGroup::DisclosureGroup(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_disclosure(new QToolButton(this)),
      m_details(new QWidget(this)),
      m_rows(new QFormLayout(m_details))
{
    m_disclosure->setText(MenuEntry::menuText(title));
    // Not checkable: an open group is no pressed button.
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setAutoRaise(true);
    // The button keeps no checked state of its own, so the group's flag decides the next state.
    connect(m_disclosure, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    m_rows->setContentsMargins({});
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rows->setRowWrapPolicy(QFormLayout::WrapLongRows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_disclosure, 0, Qt::AlignLeft);
    layout->addWidget(m_details);
    // m_expanded is already false, but the arrow and the hidden rows are first set here. An early
    // return in setExpanded for an unchanged value would leave the new group without an arrow and
    // with its rows showing.
    setExpanded(false);
}

bool DisclosureGroup::isExpanded() const
{
    return m_expanded;
}

void DisclosureGroup::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_details->setVisible(expanded);
}

#include "moc_DisclosureGroup.cpp"
