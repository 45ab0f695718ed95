/*
 * Stacks a frame's content in one column: an optional bold header, a form of rows, then anything
 * added below. addRow() and addFooter() fill the form, while the methods ending in Below append to
 * the column after it. clearBelow() takes the form's place in the column as the dividing line, so
 * header and rows survive it.
 */
#include "features/shared/forms/FormSection.h"

#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

FormSection::FormSection(const QString &header, QWidget *parent)
    : QFrame(parent), m_rows(new QFormLayout)
{
    setFrameShape(QFrame::StyledPanel);
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A field too wide beside its title goes under it, so a narrow column never scrolls sideways.
    m_rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // Titles and fields start at the leading edge on every platform, as the fields' text does.
    m_rows->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_rows->setFormAlignment(Qt::AlignLeading | Qt::AlignTop);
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
    Accessibility::nameByTitle(*field, label);
    m_rows->addRow(title, field);
    return title;
}

void FormSection::alignTitles(const QList<QLabel *> &titles)
{
    // Titles that ask for 80 and 120 both get a minimum of 120. The widths are measured at this
    // call, so titles added or reworded later need another one.
    int widest = 0;
    for (const QLabel *title : titles)
        widest = std::max(widest, title->sizeHint().width());
    for (QLabel *title : titles)
        title->setMinimumWidth(widest);
}

void FormSection::addRow(QWidget *wide)
{
    // A row given as a single widget spans the title and the field column.
    m_rows->addRow(wide);
}

namespace {

QLabel *footerLabel(const QString &text, QWidget *owner)
{
    auto *footer = new QLabel(text, owner);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyle::font(footer->font(), TextStyle::Caption));
    footer->setForegroundRole(QPalette::PlaceholderText);
    return footer;
}

} // namespace

QLabel *FormSection::addFooter(const QString &text)
{
    QLabel *footer = footerLabel(text, this);
    m_rows->addRow(footer);
    return footer;
}

void FormSection::addBelow(QWidget *wide)
{
    // The unchecked cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(wide);
}

QFormLayout *FormSection::addRowsBelow()
{
    auto *rows = new QFormLayout;
    // A new form starts with the platform style's settings, so the first form's are copied. Its
    // title column is still measured on its own; alignTitles() brings the two in line.
    rows->setFieldGrowthPolicy(m_rows->fieldGrowthPolicy());
    rows->setRowWrapPolicy(m_rows->rowWrapPolicy());
    rows->setLabelAlignment(m_rows->labelAlignment());
    rows->setFormAlignment(m_rows->formAlignment());
    static_cast<QVBoxLayout *>(layout())->addLayout(rows);
    return rows;
}

QLabel *FormSection::addFooterBelow(const QString &text)
{
    QLabel *footer = footerLabel(text, this);
    addBelow(footer);
    return footer;
}

void FormSection::clearBelow()
{
    QLayout *column = layout();
    // With a header the form sits at index 1 and two items stay; without one it sits at 0 and one
    // stays.
    const int kept = column->indexOf(m_rows) + 1;
    while (column->count() > kept) {
        // Taking an item moves the later ones up, so the index stays the same.
        QLayoutItem *item = column->takeAt(kept);
        // Deleting a layout leaves its widgets alive in the section; removeRow() deletes them
        // along with the row.
        if (auto *rows = qobject_cast<QFormLayout *>(item->layout())) {
            while (rows->rowCount() > 0)
                rows->removeRow(0);
        }
        // For a nested form widget() is null, which delete ignores, and the item is the layout
        // itself. Widgets are deleted at once, so a signal handler of one of them must not call
        // this.
        delete item->widget();
        delete item;
    }
}

#include "moc_FormSection.cpp"
