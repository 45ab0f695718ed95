/*
 * Shows one flat button per status count of the model's result, or a short text when there are
 * none. The title, caption and empty text stay for good, while rebuild() throws the lines away and
 * makes them anew after each recomputed(), and once in the constructor for the figures already
 * there. Each line carries its status id into the click, and the model opens the list.
 */
#include "features/statistics/StatisticsStatusPanel.h"

#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/statistics/StatisticsPageModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

StatisticsStatusPanel::StatisticsStatusPanel(StatisticsPageModel &model, QWidget *parent)
    : BrandPanel(parent), m_model(model), m_empty(new QLabel(u"Keine Besuche."_s, this)), m_lines(new QVBoxLayout)
{
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_lines->setSpacing(2);
    contentLayout()->setSpacing(8);
    contentLayout()->addWidget(new BrandSectionTitle(u"Besuche nach Status"_s, std::nullopt, this));
    contentLayout()->addWidget(new CaptionLabel(u"Beträge zählen nur bei „Abgeschlossen“."_s, this));
    contentLayout()->addWidget(m_empty);
    contentLayout()->addLayout(m_lines);
    contentLayout()->addStretch();
    connect(&m_model, &StatisticsPageModel::recomputed, this, &StatisticsStatusPanel::rebuild);
    rebuild();
}

void StatisticsStatusPanel::rebuild()
{
    // A press may be running inside the line it replaces.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        // takeAt() hands over the layout item, whose deletion leaves the widget alone, so the two
        // are disposed of separately.
        disposeWidget(item->widget());
        delete item;
    }
    const QList<StatusCount> &counts = m_model.result().statusCounts;
    m_empty->setVisible(counts.isEmpty());
    for (const StatusCount &count : counts) {
        auto *line = new QPushButton(this);
        line->setFlat(true);
        line->setAutoDefault(true);
        line->setCursor(Qt::PointingHandCursor);
        // The button's size hint follows its own text, empty here, not the layout inside it.
        line->setMinimumHeight(28);
        auto *status = new VisitStatusLabel(count.status, line);
        auto *number = new QLabel(QString::number(count.count), line);
        // The button has no text to read out, so status and number are joined for it.
        line->setAccessibleName(status->text() + u' ' + number->text());
        // The labels let the mouse through, so a press anywhere on the line reaches the button.
        for (QWidget *part : {static_cast<QWidget *>(status), static_cast<QWidget *>(number)})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(status);
        row->addStretch();
        row->addWidget(number);
        // The id is captured by value, as the counts may be replaced before the click.
        connect(line, &QPushButton::clicked, &m_model, [this, raw = count.id()] { m_model.openStatus(raw); });
        m_lines->addWidget(line);
    }
}

#include "moc_StatisticsStatusPanel.cpp"
