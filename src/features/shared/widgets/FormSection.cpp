#include "features/shared/widgets/FormSection.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

FormSection::FormSection(const QString &header, QWidget *parent)
    : QFrame(parent), m_rows(new QFormLayout)
{
    setFrameShape(QFrame::StyledPanel);
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    auto *layout = new QVBoxLayout(this);
    if (!header.isEmpty()) {
        auto *title = new QLabel(header, this);
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
    }
    layout->addLayout(m_rows);
}

QLabel *FormSection::addRow(const QString &label, QWidget *field)
{
    auto *title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(field);
    m_rows->addRow(title, field);
    return title;
}

void FormSection::addRow(QWidget *wide)
{
    m_rows->addRow(wide);
}
