/*
 * Builds a framed group of form rows under an optional bold header. Rows and footers go into one
 * form layout in the order of the calls, so a row added after a footer stands below it. The labels
 * made here show their text as plain text.
 */
#include "features/shared/widgets/FormSection.h"

#include "features/shared/brand/TextStyle.h"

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
    // The buddy lets a mnemonic in the label move the focus to the field: "Na&me" answers to
    // Alt+M. An ampersand in `label` is therefore not shown as typed.
    title->setBuddy(field);
    m_rows->addRow(title, field);
    return title;
}

void FormSection::addRow(QWidget *wide)
{
    // A row without a label spans both columns.
    m_rows->addRow(wide);
}

QLabel *FormSection::addFooter(const QString &text)
{
    auto *footer = new QLabel(text, this);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyle::font(footer->font(), TextStyle::Caption));
    footer->setForegroundRole(QPalette::PlaceholderText);
    m_rows->addRow(footer);
    return footer;
}
