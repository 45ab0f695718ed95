/*
 * Shows a dispute as a title, a column of detail lines and a combo box of possible choices. The
 * constructor builds the fixed parts and fills them through setContent(), which can be called
 * again to show other content in the same widgets. A choice by the user leaves as chosen() with
 * the ids of dispute and option; setting content emits no such signal.
 */
#include "features/import/DisputeRow.h"

#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *disputeRowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

DisputeRow::DisputeRow(const DisputeRowContent &content, QWidget *parent)
    : QWidget(parent), m_title(disputeRowLabel({}, this)), m_details(new QVBoxLayout),
      m_picker(new QComboBox(this))
{
    m_title->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    m_details->setContentsMargins({});
    m_details->setSpacing(2);
    auto *pickerLabel = disputeRowLabel(DisputeRowContent::pickerLabel(), this);
    pickerLabel->setWordWrap(false);
    pickerLabel->setBuddy(m_picker);
    m_picker->setAccessibleName(DisputeRowContent::pickerLabel());
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *pickerLine = new QHBoxLayout;
    pickerLine->addWidget(pickerLabel);
    pickerLine->addWidget(m_picker);
    pickerLine->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addLayout(m_details);
    column->addLayout(pickerLine);

    // activated reports the user's choice, also when the current entry is picked again, but not a
    // setCurrentIndex() from code.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        // The id of the entry, read now: the row may show another plan by the time it is stored.
        Q_EMIT chosen(m_content.disputeID, m_picker->itemData(index).toString());
    });
    setContent(content);
}

void DisputeRow::setContent(const DisputeRowContent &content)
{
    // Both comparisons must run before m_content is overwritten. Unchanged details keep their
    // labels, and with them any text selection; the count check makes the first call build them.
    const bool sameDetails = content.details == m_content.details && m_details->count() > 0;
    const bool sameEntries = content.entries == m_content.entries && m_picker->count() > 0;
    m_content = content;
    setObjectName(u"dispute-"_s + content.disputeID);
    m_title->setText(content.title);
    if (!sameDetails) {
        // takeAt() hands over the layout item but not its widget, so both are disposed of here; it
        // returns null once the layout is empty.
        while (QLayoutItem *item = m_details->takeAt(0)) {
            disposeWidget(item->widget());
            delete item;
        }
        for (const QString &detail : content.details) {
            QLabel *line = disputeRowLabel(detail, this);
            line->setFont(TextStyle::font(font(), TextStyle::Callout));
            line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            m_details->addWidget(line);
        }
    }
    // Blocks the picker until the function ends, because clear(), the first addItem() and
    // setCurrentIndex() can each change the current index.
    const QSignalBlocker blocker(m_picker);
    if (!sameEntries) {
        m_picker->clear();
        for (const DisputeRowContent::Entry &entry : content.entries)
            m_picker->addItem(entry.text, entry.optionID);
    }
    // Set even when the entries stayed the same, as the choice alone may have changed; -1 selects
    // nothing.
    m_picker->setCurrentIndex(content.chosenIndex);
}
