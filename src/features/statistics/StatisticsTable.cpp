#include "features/statistics/StatisticsTable.h"

#include "domain/statistics/KnownSumText.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A long client or service name must not push the figures out of the panel.
constexpr int statisticsTableLabelWidth = 260;

QLabel *statisticsTableCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(parent->font(), TextStyle::Caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel *statisticsTableFigure(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

StatisticsTable::StatisticsTable(bool showTips, QWidget *parent)
    : QWidget(parent),
      m_showTips(showTips),
      m_grid(new QGridLayout),
      m_footnote(new QLabel(u"* bekannte Summe, einzelne Angaben fehlen"_s, this))
{
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(0, 1);
    m_footnote->setTextFormat(Qt::PlainText);
    m_footnote->setFont(TextStyle::font(font(), TextStyle::Caption2));
    m_footnote->setForegroundRole(QPalette::PlaceholderText);
    m_footnote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_grid);
    layout->addWidget(m_footnote);
    setRows({});
}

void StatisticsTable::setRows(const QList<StatisticsRow> &rows)
{
    // A press may be running inside the button it replaces.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    int column = 1;
    for (const QString &caption : {u"Besuche"_s, u"Leistungen"_s})
        m_grid->addWidget(statisticsTableCaption(caption, this), 0, column++);
    if (m_showTips)
        m_grid->addWidget(statisticsTableCaption(u"Trinkgeld"_s, this), 0, column);

    int line = 1;
    for (const StatisticsRow &row : rows) {
        auto *open = new QToolButton(this);
        open->setAutoRaise(true);
        open->setCursor(Qt::PointingHandCursor);
        open->installEventFilter(this);
        const QString shown = open->fontMetrics().elidedText(row.label, Qt::ElideRight,
                                                             statisticsTableLabelWidth);
        open->setText(MenuEntry::menuText(shown));
        if (shown != row.label)
            open->setToolTip(PlainToolTip::html(row.label));
        // The id, not the row: a new result may have replaced the lines by the time of a press.
        connect(open, &QToolButton::clicked, this, [this, id = row.id] { Q_EMIT opened(id); });
        m_grid->addWidget(open, line, 0, Qt::AlignLeft);
        m_grid->addWidget(statisticsTableFigure(QString::number(row.completed), this), line, 1);
        QLabel *revenue = statisticsTableFigure(sumText(row.revenue), this);
        revenue->setToolTip(revenueToolTip(row.revenue));
        m_grid->addWidget(revenue, line, 2);
        if (m_showTips)
            m_grid->addWidget(statisticsTableFigure(sumText(row.tips), this), line, 3);
        ++line;
    }
    m_footnote->setVisible(needsFootnote(rows));
}

bool StatisticsTable::eventFilter(QObject *watched, QEvent *event)
{
    // Return opens a focused line as a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (auto *button = qobject_cast<QToolButton *>(watched);
            button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString StatisticsTable::sumText(const KnownSum &sum)
{
    if (sum.overflow)
        return KnownSumText::amount(sum);
    return KnownSumText::amount(sum) + (sum.unknownCount > 0 ? u"*"_s : QString());
}

QString StatisticsTable::revenueToolTip(const KnownSum &revenue)
{
    if (revenue.unknownCount < 1)
        return {};
    return QString::number(revenue.unknownCount) + u" ohne Betrag"_s;
}

bool StatisticsTable::needsFootnote(const QList<StatisticsRow> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const StatisticsRow &row) {
        return row.revenue.unknownCount > 0 || row.tips.unknownCount > 0;
    });
}
