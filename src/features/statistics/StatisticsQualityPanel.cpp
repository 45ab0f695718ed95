/*
 * Fills a panel with six captions, each beside a button that carries its count. The widgets are
 * made once in the constructor; refresh() rewrites just the numbers and the enabled state, first
 * at the end of construction and then after each recomputed() of the model. Caption, count and
 * click are tied together by the index 0 to 5 alone, and a click hands the navigation back to the
 * model.
 */
#include "features/statistics/StatisticsQualityPanel.h"

#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/statistics/StatisticsPageModel.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Counter = StatisticsDrillDown::Counter;

// Same order as the counts in refresh(); the first five must also follow the values of Counter,
// since the click casts the index to it.
const char16_t *const qualityPanelCaptions[] = {
    u"Besuche ohne Datum",          u"Abgeschlossen ohne Betrag", u"Abgeschlossen ohne Zahlungsart",
    u"Noch zu ergänzen",            u"Unbekannter Status",        u"Tiere mit unbekannter Art"};

} // namespace

StatisticsQualityPanel::StatisticsQualityPanel(StatisticsPageModel &model, QWidget *parent)
    : BrandPanel(parent), m_model(model)
{
    contentLayout()->setSpacing(8);
    contentLayout()->addWidget(new BrandSectionTitle(u"Datenqualität"_s, u"checklist"_s, this));
    contentLayout()->addWidget(new CaptionLabel(u"Zum Nacharbeiten – es wird nichts automatisch korrigiert."_s, this));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);
    for (int index = 0; index < 6; ++index) {
        auto *caption = new QLabel(QString::fromUtf16(qualityPanelCaptions[index]), this);
        caption->setTextFormat(Qt::PlainText);
        auto *count = new QPushButton(this);
        count->setFlat(true);
        // Lets Return press the focused button.
        count->setAutoDefault(true);
        count->setCursor(Qt::PointingHandCursor);
        count->setAccessibleName(caption->text());
        // Index 5 counts pets, not visits, and has a call of its own; index 3, say, becomes the
        // Counter of value 3.
        connect(count, &QPushButton::clicked, &m_model, [this, index] {
            if (index == 5)
                m_model.openUnknownSpeciesPets();
            else
                m_model.openCounter(static_cast<Counter>(index));
        });
        grid->addWidget(caption, index, 0);
        grid->addWidget(count, index, 1, Qt::AlignRight);
        m_counters.append(count);
    }
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();
    connect(&m_model, &StatisticsPageModel::recomputed, this, &StatisticsQualityPanel::refresh);
    refresh();
}

void StatisticsQualityPanel::refresh()
{
    const DataQuality &quality = m_model.result().quality;
    const qint64 counts[] = {quality.visitsWithoutDate, quality.completedWithoutAmount,
                             quality.completedWithoutPayment, quality.needsReview,
                             quality.unknownStatus, quality.petsWithUnknownSpecies};
    for (int index = 0; index < 6; ++index) {
        m_counters[index]->setText(QString::number(counts[index]));
        // A count of 0 cannot be pressed, so no click leads to an empty list.
        m_counters[index]->setEnabled(counts[index] > 0);
    }
}

#include "moc_StatisticsQualityPanel.cpp"
