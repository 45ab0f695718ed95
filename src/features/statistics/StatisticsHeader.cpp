/*
 * Lets the user choose period and species and shows what the page is computed for. Controls write
 * to the model and do not update themselves; the model's recomputed signal then brings refresh(),
 * which reads label, species and range back. The note that figures are being computed follows
 * computingChanged on its own, so it can appear while the heading still shows the state of the
 * last figures.
 */
#include "features/statistics/StatisticsHeader.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/CustomPeriodEditor.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/widgets/FlowLayout.h"
#include "features/shared/widgets/SegmentButton.h"
#include "features/shared/widgets/WrappingLabel.h"
#include "features/statistics/StatisticsPageModel.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

StatisticsHeader::StatisticsHeader(StatisticsPageModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_period(new QToolButton(this)),
      m_menu(new QMenu(this)),
      m_species(new QButtonGroup(this)),
      m_range(new QLabel(this)),
      m_computing(new QLabel(u"Zahlen werden berechnet …"_s, this))
{
    auto *title = new WrappingLabel(u"Leistungen und Besuche – aus den erfassten Besuchen berechnet"_s, this);
    title->setFont(TextStyle::font(font(), TextStyle::Title2));
    // Given as a function of the palette, so that the petrol tone can be chosen for the light or
    // the dark appearance.
    PaletteTint::set(title, QPalette::WindowText, [](const QPalette &base) {
        return Brand::color(Brand::Color::Petrol, Brand::appearanceOf(base));
    });

    m_period->setIcon(SymbolIcon::icon(u"calendar"_s));
    m_period->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only the fixed presets; the free range follows as a separate entry, because it needs an
    // editor instead of a value.
    const std::pair<const char16_t *, PeriodPreset> presets[] = {
        {u"Gesamter Zeitraum", PeriodPreset::All}, {u"Heute", PeriodPreset::Today},
        {u"Diese Woche", PeriodPreset::Week},      {u"Dieser Monat", PeriodPreset::Month},
        {u"Dieses Jahr", PeriodPreset::Year}};
    for (const auto &[text, preset] : presets) {
        // Named first: clang before 16 cannot capture a structured binding.
        const PeriodPreset chosen = preset;
        connect(m_menu->addAction(QString::fromUtf16(text)), &QAction::triggered, this,
                [this, chosen] { m_model.setPreset(chosen); });
    }
    connect(m_menu->addAction(u"Von – Bis …"_s), &QAction::triggered, this,
            &StatisticsHeader::openPeriodEditor);
    // Opens the menu at the button's lower left corner: the point (0, height) in button
    // coordinates, turned into screen coordinates.
    connect(m_period, &QToolButton::clicked, this,
            [this] { m_menu->popup(m_period->mapToGlobal(QPoint(0, m_period->height()))); });

    auto *controls = new FlowLayout(8, 8);
    controls->addWidget(m_period);
    auto *species = new QWidget(this);
    species->setAccessibleName(u"Tierart"_s);
    auto *segments = new QHBoxLayout(species);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const std::pair<const char16_t *, SpeciesFilter> options[] = {
        {u"Alle", SpeciesFilter::All},
        {u"Hunde", SpeciesFilter::Dog},
        {u"Katzen", SpeciesFilter::Cat},
        {u"Unbekannt / Sonstige", SpeciesFilter::Other}};
    for (const auto &[text, value] : options) {
        auto *segment = new SegmentButton(species);
        segment->setText(MenuEntry::menuText(QString::fromUtf16(text)));
        // The enum value serves as the button id, which lets idClicked cast it straight back and
        // refresh() find the button for the current filter.
        m_species->addButton(segment, int(value));
        segments->addWidget(segment);
    }
    m_species->setExclusive(true);
    // idClicked comes from a user's click, not from setChecked, so refresh() can set the checked
    // segment without writing to the model again.
    connect(m_species, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.setSpecies(static_cast<SpeciesFilter>(id)); });
    controls->addWidget(species);
    m_range->setTextFormat(Qt::PlainText);
    m_range->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_range->setForegroundRole(QPalette::PlaceholderText);
    controls->addWidget(m_range);
    m_computing->setTextFormat(Qt::PlainText);
    m_computing->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_computing->setForegroundRole(QPalette::PlaceholderText);
    // Beside the title, keeping its room: among the controls it took a line of its own in a
    // narrow page, an empty band while hidden, or moved the charts when it came and went.
    QSizePolicy kept = m_computing->sizePolicy();
    // Hidden, the label still takes its width in the head row, so the title does not wrap
    // differently each time a computation starts or ends.
    kept.setRetainSizeWhenHidden(true);
    m_computing->setSizePolicy(kept);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(12);
    // The title takes all spare width, which pushes the note to the right edge.
    head->addWidget(title, 1);
    head->addWidget(m_computing, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addLayout(controls);

    // Signals cover later changes only; the two calls at the end bring the header to the model's
    // present state.
    connect(&m_model, &StatisticsPageModel::recomputed, this, &StatisticsHeader::refresh);
    connect(&m_model, &StatisticsPageModel::computingChanged, this,
            [this] { m_computing->setVisible(m_model.isComputing()); });
    m_computing->setVisible(m_model.isComputing());
    refresh();
}

void StatisticsHeader::refresh()
{
    m_period->setText(MenuEntry::menuText(m_model.periodLabel()));
    // A species without a segment gives a null button, and the selection stays as it is.
    if (QAbstractButton *current = m_species->button(int(m_model.filter().species)))
        current->setChecked(true);
    const std::optional<QString> range = m_model.rangeText();
    m_range->setText(range.value_or(QString()));
    // Hidden when the model has no range to tell or the period label already says the same.
    m_range->setVisible(range.has_value());
}

void StatisticsHeader::openPeriodEditor()
{
    // Made on first use and kept for later openings. The member is a QPointer, so it turns null if
    // the editor is destroyed, and the next opening makes a new one.
    if (!m_periodEditor) {
        m_periodEditor = new CustomPeriodEditor(this);
        connect(m_periodEditor, &CustomPeriodEditor::applied, this, [this](const PeriodSelection &period) {
            m_model.setPeriod(period);
            m_periodEditor->close();
        });
    }
    // Filled on each opening, so the editor starts from the period in force, not from what was
    // typed and left last time.
    m_periodEditor->setPeriod(m_model.filter().period, m_model.today());
    m_periodEditor->popup(m_period);
}

#include "moc_StatisticsHeader.cpp"
