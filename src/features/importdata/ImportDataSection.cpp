/*
 * Shows the import records of a card as framed boxes, rebuilt from scratch whenever the records
 * are set. The scope decides the form: client and pet get one box that sums up the records, a
 * visit gets one box per record with its original values to unfold. The widget hides itself while
 * it has no records, and it delays showing itself until it has a parent.
 */
#include "features/importdata/ImportDataSection.h"

#include "features/importdata/ImportDataContent.h"
#include "features/importdata/ImportDataRows.h"
#include "features/importdata/OriginalValuesDisclosure.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

/** One framed section with its footer below the frame, as on every card. */
QWidget *importDataSectionBox(const ImportDataContent::Section &content,
                              const ImportSourceRecordSnapshot *disclosed)
{
    // Created without a parent; adding it to the section's layout in setRecords() gives it one,
    // and with it an owner.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins({});
    column->setSpacing(4);
    auto *section = new FormSection(content.header, box);
    for (const ImportDataContent::Row &row : content.rows)
        ImportDataRows::add(*section->formLayout(), row, section);
    // Only visits pass a record here. The disclosure comes after the rows and inside the frame,
    // while the footer goes below it.
    if (disclosed)
        section->addRow(new OriginalValuesDisclosure(*disclosed, section));
    column->addWidget(section);
    if (!content.footer.isEmpty()) {
        auto *footer = new QLabel(content.footer, box);
        // Keeps the footer literal, as QLabel would otherwise detect markup by itself.
        footer->setTextFormat(Qt::PlainText);
        footer->setWordWrap(true);
        footer->setFont(TextStyle::font(box->font(), TextStyle::Caption));
        // A palette role instead of a fixed colour, so the footer follows a change of the palette.
        footer->setForegroundRole(QPalette::PlaceholderText);
        footer->setContentsMargins(4, 0, 4, 0);
        column->addWidget(footer);
    }
    return box;
}

} // namespace

ImportDataSection::ImportDataSection(Scope scope, QWidget *parent)
    : QWidget(parent), m_scope(scope), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins({});
    m_layout->setSpacing(12);
    applyVisibility();
}

void ImportDataSection::setRecords(const QList<ImportSourceRecordSnapshot> &records)
{
    // takeAt() hands over the layout item only, and deleting the item does not delete its widget.
    // Both have to be disposed of, or the old boxes would stay visible beside the new ones.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        disposeWidget(item->widget());
        delete item;
    }
    // Set before applyVisibility() below, which reads it. An empty list leaves the layout without
    // boxes.
    m_empty = records.isEmpty();
    if (!m_empty) {
        switch (m_scope) {
        case Scope::Client:
            m_layout->addWidget(importDataSectionBox(ImportDataContent::clientContent(records), nullptr));
            break;
        case Scope::Pet:
            m_layout->addWidget(importDataSectionBox(ImportDataContent::petContent(records), nullptr));
            break;
        case Scope::Visit:
            // Visits are not merged: three records give three boxes, in the order of the list,
            // each with its own footer and original values.
            for (const ImportSourceRecordSnapshot &record : records)
                m_layout->addWidget(
                    importDataSectionBox(ImportDataContent::visitContent(record), &record));
            break;
        }
    }
    applyVisibility();
}

void ImportDataSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Catches up on a section that was filled before it was put into a card: its records could not
    // make it visible then, and gaining the parent does.
    if (event->type() == QEvent::ParentChange)
        applyVisibility();
}

// Hiding is allowed at any time, showing only with a parent. With records but no parent nothing is
// changed, and the decision waits for the ParentChange event.
void ImportDataSection::applyVisibility()
{
    // Shown without a parent it would open as a window of its own.
    if (parentWidget() || m_empty)
        setVisible(!m_empty);
}

#include "moc_ImportDataSection.cpp"
