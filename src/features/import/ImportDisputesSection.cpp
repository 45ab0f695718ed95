#include "features/import/ImportDisputesSection.h"

#include "domain/importplan/ImportPlan.h"
#include "features/import/DisputeRow.h"
#include "features/import/ImportPageModel.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QStringList disputeSectionIDs(const QList<ImportDispute> &disputes)
{
    QStringList ids;
    for (const ImportDispute &dispute : disputes)
        ids.append(dispute.id);
    return ids;
}

} // namespace

ImportDisputesSection::ImportDisputesSection(QWidget *parent)
    : FormSection({}, parent), m_header(new QLabel(this))
{
    setObjectName(u"importDisputes"_s);
    // A header of its own, as its count changes with the plan.
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    addRow(m_header);
    auto *rows = new QWidget(this);
    m_rowLayout = new QVBoxLayout(rows);
    m_rowLayout->setContentsMargins({});
    m_rowLayout->setSpacing(4);
    addRow(rows);
    addFooter(ImportPageModel::disputesFooter());
}

QString ImportDisputesSection::header() const
{
    return m_header->text();
}

void ImportDisputesSection::setPlan(const ImportPlan &plan)
{
    m_header->setText(ImportPageModel::disputesHeader(plan));
    QStringList shown;
    for (const DisputeRow *row : std::as_const(m_rows))
        shown.append(row->content().disputeID);
    if (shown == disputeSectionIDs(plan.disputes)) {
        for (qsizetype index = 0; index < m_rows.size(); ++index)
            m_rows[index]->setContent(DisputeRowContent::of(plan.disputes[index]));
        return;
    }
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        disposeWidget(item->widget());
        delete item;
    }
    m_rows.clear();
    QWidget *owner = m_rowLayout->parentWidget();
    for (const ImportDispute &dispute : plan.disputes) {
        if (!m_rows.isEmpty()) {
            auto *divider = new QFrame(owner);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Midlight);
            m_rowLayout->addWidget(divider);
        }
        auto *row = new DisputeRow(DisputeRowContent::of(dispute), owner);
        connect(row, &DisputeRow::chosen, this, &ImportDisputesSection::chosen);
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
}
