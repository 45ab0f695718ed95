/*
 * Lays out the assignment section and keeps it in step with the card model. The constructor builds
 * the fixed widgets once; after that every changed() runs rebuild(), which reads the model afresh.
 * Candidate rows, picker entries and the other decision buttons are replaced only when they differ
 * from what was last shown, while visibility, the warning and the enabled state are set each time.
 * Input flows the other way: the pickers write the choice into the model, and every decision
 * button ends in decide(), for a new client only after a confirmation.
 */
#include "features/intake/IntakeAssignSection.h"

#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeActionButton.h"
#include "features/intake/IntakeCandidateRow.h"
#include "features/intake/IntakeCardModel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/FlowLayout.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** Fills the picker only when its options changed, so an open picker and the focus stay. */
void assignSectionShowOptions(QComboBox &box, QList<IntakeAssignContent::Option> &shown,
                              const QList<IntakeAssignContent::Option> &options,
                              const std::optional<QUuid> &chosen)
{
    // The first addItem() on an emptied box selects index 0 by itself. Unblocked, that signal
    // would reach the picker's handler and overwrite the model's choice in the middle of a
    // refresh.
    const QSignalBlocker blocker(&box);
    if (options != shown) {
        box.clear();
        for (const IntakeAssignContent::Option &option : options)
            box.addItem(option.text);
        shown = options;
    }
    // Index 0 is the entry without an id. It is matched when nothing is chosen and is also the
    // fallback for an id missing from the options. With "–", A, B and B chosen, the index becomes
    // 2.
    int index = 0;
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i].id == chosen) {
            index = int(i);
            break;
        }
    }
    box.setCurrentIndex(index);
}

// The host owns the layout from here on. Margins are zero so that nested columns line up with the
// rows around them.
QVBoxLayout *assignSectionColumn(QWidget *host, int spacing)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The layout of the other buttons is created on m_otherButtonsHost, so the host must stay declared
// before it in the class: members are initialised in declaration order, whatever the order written
// here.
IntakeAssignSection::IntakeAssignSection(IntakeCardModel &model, QWidget *parent)
    : FormSection(u"Zuordnen"_s, parent), m_model(model), m_candidatesHost(new QWidget(this)),
      m_clients(new QComboBox(this)), m_pets(new QComboBox(this)),
      m_sameNamedWarning(new InlineNotice(InlineNotice::Kind::Warning, this)),
      m_useChosenClient(new QPushButton(u"Vorhandenen Kunden verwenden"_s, this)),
      m_newClient(new IntakeActionButton(IntakeAssignContent::newClientButton().title,
                                         IntakeAssignContent::newClientButton().systemImage, false, this)),
      m_otherButtonsHost(new QWidget(this)), m_otherButtonsLayout(new FlowLayout(8, 8, m_otherButtonsHost))
{
    assignSectionColumn(m_candidatesHost, 0);
    addRow(m_candidatesHost);

    addRow(u"Anderen Kunden wählen"_s, m_clients);
    // The label is kept because it has to be hidden and shown together with the picker.
    m_petsLabel = addRow(u"Tier"_s, m_pets);
    m_sameNamedWarning->setSymbolName(u"exclamationmark.triangle.fill"_s);
    addRow(m_sameNamedWarning);
    m_useChosenClient->setAutoDefault(false);
    auto *useRow = new QWidget(this);
    auto *useLayout = new QHBoxLayout(useRow);
    useLayout->setContentsMargins(0, 0, 0, 0);
    useLayout->addWidget(m_useChosenClient);
    useLayout->addStretch();
    addRow(useRow);

    auto *decisions = new QWidget(this);
    QVBoxLayout *decisionsColumn = assignSectionColumn(decisions, 10);
    auto *newClient = new QWidget(decisions);
    QVBoxLayout *newClientColumn = assignSectionColumn(newClient, 4);
    newClientColumn->addWidget(new CaptionLabel(IntakeAssignContent::newClientCaption(), newClient));
    newClientColumn->addWidget(m_newClient, 0, Qt::AlignLeft);
    decisionsColumn->addWidget(newClient);
    decisionsColumn->addWidget(m_otherButtonsHost);
    addRow(decisions);
    addFooter(IntakeAssignContent::footer());

    // An entry's position is its only link to an id, so m_clientOptions must always mirror the
    // entries of the box. The range check also covers -1, the index of a box with no selection.
    // The pet picker works the same way.
    connect(m_clients, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_clientOptions.size())
            m_model.setChosenClient(m_clientOptions[index].id);
    });
    connect(m_pets, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_petOptions.size())
            m_model.setChosenPet(m_petOptions[index].id);
    });
    // The ids are read from the model at the click, not when the button was made, so the latest
    // choice counts.
    connect(m_useChosenClient, &QPushButton::clicked, this, [this] {
        if (const auto button = IntakeAssignContent::useChosenClientButton(m_model.chosenClient(), m_model.chosenPet()))
            decide(*button);
    });
    connect(m_newClient, &QPushButton::clicked, this, &IntakeAssignSection::askForNewClient);
    connect(&m_model, &IntakeCardModel::changed, this, &IntakeAssignSection::rebuild);
    // The first fill has to be asked for, as changed() tells only of later changes. It comes last
    // because it needs m_petsLabel and the other rows to exist.
    rebuild();
}

IntakeAssignSection::~IntakeAssignSection() = default;

void IntakeAssignSection::rebuild()
{
    const std::optional<IntakeListItem> &item = m_model.item();
    CandidatesShown candidates;
    candidates.error = m_model.candidatesError();
    if (item) {
        candidates.cards = IntakeAssignContent::displayOrder(m_model.candidates());
        // The flags run parallel to the cards: showCandidates() reads both lists with the same
        // index.
        for (const IntakeCandidateCard &card : std::as_const(candidates.cards))
            candidates.prominent.append(IntakeAssignContent::isProminent(card, item->record));
    }
    // m_candidatesShown holds no value at first, so the first pass always differs. Later, equal
    // content leaves the rows and any focus inside them alone.
    if (candidates != m_candidatesShown)
        showCandidates(candidates);
    showPickers();
    showOtherButtons(item ? IntakeAssignContent::otherDecisionButtons(item->record)
                          : QList<IntakeAssignContent::Button>());

    // The pickers stay usable: only a second decision must wait for the first.
    const bool enabled = !m_model.decisionsLocked();
    // This comes after the rows and buttons have been renewed, since new buttons start out enabled
    // and would miss the lock. findChildren() searches all levels and so finds the decision
    // buttons inside the rows.
    if (m_candidates) {
        for (QPushButton *button : m_candidates->findChildren<QPushButton *>())
            button->setEnabled(enabled);
    }
    m_useChosenClient->setEnabled(enabled);
    m_newClient->setEnabled(enabled);
    for (QPushButton *button : m_otherButtonsHost->findChildren<QPushButton *>())
        button->setEnabled(enabled);
}

void IntakeAssignSection::showCandidates(const CandidatesShown &shown)
{
    disposeWidget(m_candidates);
    // Cleared before the early return below, so that rebuild() never reaches for rows that have
    // been disposed of.
    m_candidates = nullptr;
    m_candidatesShown = shown;
    // With neither cards nor an error, not even the heading appears.
    if (!shown.error && shown.cards.isEmpty())
        return;
    m_candidates = new QWidget(m_candidatesHost);
    QVBoxLayout *column = assignSectionColumn(m_candidates, 4);
    // The gap below belongs to the candidates' own widget and so disappears together with it.
    column->setContentsMargins(0, 0, 0, 6);
    if (shown.error) {
        // A failed read must not look like "no matching cards".
        auto *error = new InlineNotice(InlineNotice::Kind::Warning, m_candidates);
        error->setText(*shown.error);
        column->addWidget(error);
    } else {
        auto *heading = new QLabel(IntakeAssignContent::candidatesHeading(), m_candidates);
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(TextStyle::font(heading->font(), TextStyle::Callout, QFont::DemiBold));
        heading->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(heading);
        for (qsizetype i = 0; i < shown.cards.size(); ++i)
            column->addWidget(makeCandidateRow(shown.cards[i], shown.prominent[i], m_candidates));
    }
    m_candidatesHost->layout()->addWidget(m_candidates);
}

QWidget *IntakeAssignSection::makeCandidateRow(const IntakeCandidateCard &card, bool prominent, QWidget *parent)
{
    IntakeActionButton *decision = nullptr;
    if (const auto button = IntakeAssignContent::candidateButton(card)) {
        // Created without a parent, because the row takes the button over. For a card that offers
        // no decision the pointer stays null.
        decision = new IntakeActionButton(button->title, button->systemImage, prominent);
        // The click handler holds its own copy of the button, as the optional ends with this
        // block.
        connect(decision, &QPushButton::clicked, this, [this, button = *button] { decide(button); });
    }
    return new IntakeCandidateRow(card, IntakeAssignContent::route(card),
                                  [this](const DetailRoute &route) { m_model.push(route); }, decision, parent);
}

void IntakeAssignSection::showPickers()
{
    assignSectionShowOptions(*m_clients, m_clientOptions, IntakeAssignContent::clientOptions(m_model.clientChoices()),
                             m_model.chosenClient());
    const bool chosen = m_model.chosenClient().has_value();
    m_petsLabel->setVisible(chosen);
    m_pets->setVisible(chosen);
    m_useChosenClient->setVisible(chosen);
    // Filled even while hidden, so the entries are already right when a client is chosen and the
    // picker appears.
    assignSectionShowOptions(*m_pets, m_petOptions, IntakeAssignContent::petOptions(m_model.chosenClientPets()),
                             m_model.chosenPet());
    std::optional<QString> warning;
    if (chosen && m_model.item())
        warning = IntakeAssignContent::sameNamedWarning(m_model.item()->record, m_model.chosenClientPets(),
                                                        m_model.chosenPet());
    // An empty text replaces an earlier warning that no longer applies.
    m_sameNamedWarning->setText(warning.value_or(QString()));
}

void IntakeAssignSection::showOtherButtons(const QList<IntakeAssignContent::Button> &buttons)
{
    if (buttons == m_otherButtons)
        return;
    // findChildren() returns a separate list, so disposing of the buttons does not disturb the
    // loop.
    for (QPushButton *button : m_otherButtonsHost->findChildren<QPushButton *>())
        disposeWidget(button);
    m_otherButtons = buttons;
    for (const IntakeAssignContent::Button &button : buttons) {
        auto *widget = new IntakeActionButton(button.title, button.systemImage, false, m_otherButtonsHost);
        connect(widget, &QPushButton::clicked, this, [this, button] { decide(button); });
        m_otherButtonsLayout->addWidget(widget);
    }
}

void IntakeAssignSection::decide(const IntakeAssignContent::Button &button)
{
    m_model.decide(button.decision());
}

void IntakeAssignSection::askForNewClient()
{
    // Always asked, even without candidates: a failed candidates read must not skip the guard.
    m_model.setConfirmsNewClient(true);
    const QString message = IntakeAssignContent::newClientDialogMessage(m_model.candidates(), m_model.candidatesError());
    // A copy goes into the callback, so the decision does not depend on this function still
    // running.
    const IntakeAssignContent::Button create = IntakeAssignContent::newClientButton();
    MessageBox::askDestructive(this, IntakeAssignContent::newClientDialogTitle(), message, create.title,
                               IntakeAssignContent::cancelTitle(), [this, create](bool confirmed) {
                                   // The flag is taken back for either answer, and before
                                   // decide(), so the question no longer counts as open when the
                                   // decision reaches the model.
                                   m_model.setConfirmsNewClient(false);
                                   if (confirmed)
                                       decide(create);
                               });
}

#include "moc_IntakeAssignSection.cpp"
