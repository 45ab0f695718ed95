/*
 * Builds the intake list's filter controls and carries choices between them and IntakeListModel. A
 * click on a segment or a pick in a combo box copies the model's filter, changes its part and
 * hands the whole filter back through setFilter. showModel goes the other way and sets the
 * controls from the model. It runs once at the end of construction; the bar does not listen for
 * model changes itself, so showModel has to be called from outside after them.
 */
#include "features/intake/IntakeFilterBar.h"

#include "domain/intake/IntakeDisplayText.h"
#include "features/intake/IntakeListModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/widgets/FlowLayout.h"
#include "features/shared/widgets/SegmentButton.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

IntakeFilterBar::IntakeFilterBar(IntakeListModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_sectionGroup(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);

    // The section picker: one segment per section, only the chosen one lit.
    auto *segments = new QFrame(this);
    segments->setFrameShape(QFrame::StyledPanel);
    segments->setAccessibleName(u"Bereich"_s);
    // A list column is narrower than the four segments: they wrap rather than widen it.
    auto *segmentLayout = new FlowLayout(0, 0, segments);
    segmentLayout->setContentsMargins(1, 1, 1, 1);
    for (const IntakeSection section : allIntakeSections) {
        auto *button = new SegmentButton(segments);
        button->setAutoRaise(true);
        // The section's enum value is the button id, which the idClicked handler casts back.
        // showModel goes by place in m_sections instead, so the buttons must be appended in
        // allIntakeSections order.
        m_sectionGroup->addButton(button, int(section));
        segmentLayout->addWidget(button);
        m_sections.append(button);
    }
    m_sectionGroup->setExclusive(true);
    // idClicked comes from a click, not from setChecked, so showModel can light a segment without
    // writing the filter back.
    connect(m_sectionGroup, &QButtonGroup::idClicked, this, [this](int id) {
        IntakeFilter filter = m_model.filter();
        filter.section = IntakeSection(id);
        m_model.setFilter(filter);
    });
    column->addWidget(segments);

    auto *pickers = new FlowLayout(10, 6);
    column->addLayout(pickers);
    m_period = addPicker(u"Zeitraum"_s);
    for (const IntakeFilter::Period period : IntakeFilter::allPeriods())
        m_period->addItem(IntakeFilter::label(period), int(period));
    m_species = addPicker(u"Tierart"_s);
    for (const IntakeFilter::Species species : IntakeFilter::allSpecies())
        m_species->addItem(IntakeFilter::label(species), int(species));
    // Gets no entries here, since they depend on the loaded bookings; showModel fills it.
    m_state = addPicker(u"Zustand"_s);
    // State labels run long; the closed picker keeps to a column's width, its list shows them whole.
    m_state->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_state->setMinimumContentsLength(16);
    for (QComboBox *picker : {m_period, m_species, m_state})
        pickers->addWidget(picker);

    showModel();
}

QComboBox *IntakeFilterBar::addPicker(const QString &label)
{
    auto *picker = new QComboBox(this);
    picker->setToolTip(label);
    picker->setAccessibleName(label);
    picker->setFont(TextStyle::font(font(), TextStyle::Callout));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(picker, &QComboBox::activated, this, &IntakeFilterBar::choose);
    return picker;
}

// Reads all three pickers whichever one was used, and starts from the model's filter so that the
// section is kept.
void IntakeFilterBar::choose()
{
    IntakeFilter filter = m_model.filter();
    filter.period = IntakeFilter::Period(m_period->currentData().toInt());
    filter.species = IntakeFilter::Species(m_species->currentData().toInt());
    filter.state = m_state->currentData().toString();
    m_model.setFilter(filter);
}

void IntakeFilterBar::showModel()
{
    const IntakeFilter &filter = m_model.filter();
    for (qsizetype index = 0; index < m_sections.size(); ++index) {
        const IntakeSection section = allIntakeSections[std::size_t(index)];
        m_sections[index]->setText(MenuEntry::menuText(m_model.sectionTitle(section)));
        // In an exclusive group the lit button ignores setChecked(false) and goes out when another
        // is checked, so moving from the first segment to the third works in one pass.
        m_sections[index]->setChecked(section == filter.section);
    }
    const QSignalBlocker periodBlocker(m_period);
    m_period->setCurrentIndex(m_period->findData(int(filter.period)));
    const QSignalBlocker speciesBlocker(m_species);
    m_species->setCurrentIndex(m_species->findData(int(filter.species)));

    // A chosen state stays listed while no booking has it any more, so the picker shows what filters.
    QStringList states = m_model.states();
    if (!filter.state.isEmpty() && !states.contains(filter.state))
        states.append(filter.state);
    // The blockers last until the end of the method: clearing and refilling moves the current
    // index, and currentIndexChanged would report those steps.
    const QSignalBlocker stateBlocker(m_state);
    m_state->clear();
    // Its data is empty, like the state of a filter for every state, so findData lands here when
    // no state is chosen.
    m_state->addItem(IntakeListModel::allStatesLabel(), QString());
    for (const QString &state : std::as_const(states))
        m_state->addItem(IntakeDisplayText::line(IntakeListModel::stateLabel(state)), state);
    m_state->setCurrentIndex(m_state->findData(filter.state));
}

#include "moc_IntakeFilterBar.cpp"
