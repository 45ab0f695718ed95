/*
 * Shows the backfill page and turns each state of the page model into widgets. The constructor
 * lays out a fixed frame of message line, busy bar and stretch, and showState fills it whenever
 * the model reports a change. When the shown values differ from the last snapshot, buildSections
 * replaces the whole block of sections but moves unchanged review rows across, because those are
 * slow to build. What the user does goes back to the model: a choice through the row's decided
 * signal, opened groups through the fill methods, and the apply through a confirmation. The
 * sections read the model while they are built, so they are rebuilt and not patched.
 */
#include "features/backfill/LegacyBackfillView.h"

#include "domain/backfill/LegacyBackfillPlan.h"
#include "features/backfill/LegacyBackfillDetails.h"
#include "features/backfill/EngineLegacyBackfillServer.h"
#include "features/backfill/LegacyBackfillDoneRow.h"
#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillReviewRow.h"
#include "features/backfill/LegacyBackfillTexts.h"
#include "features/backfill/RepositoryLegacyBackfillStore.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/cards/EmptyStateRow.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every plain text on the page goes through here, so its labels look the same as those in the
// review rows.
QLabel *backfillViewText(const QString &text, QWidget *parent, bool dimmed = false)
{
    return LegacyBackfillReviewRow::plainLabel(text, parent, dimmed);
}

/** A line of text after a symbol, dimmed when asked. */
QWidget *backfillViewSymbolLine(const QString &symbol, const QString &text, QWidget *parent,
                                bool dimmed)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins({});
    row->addWidget(new SymbolLabel(symbol, line), 0, Qt::AlignTop);
    // The stretch gives the text all the width the symbol leaves, so long lines wrap beside the
    // symbol and not under it.
    row->addWidget(backfillViewText(text, line, dimmed), 1);
    return line;
}

/** A labelled number: the label wraps, the value keeps to the trailing edge. */
QWidget *backfillViewValueRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins({});
    row->addWidget(backfillViewText(label, line), 1);
    auto *number = backfillViewText(value, line);
    // Without wrapping the number keeps its full width and the label next to it gives way.
    number->setWordWrap(false);
    number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(number, 0, Qt::AlignTop);
    return line;
}

// Adds one dimmed row for each line across the full form width; an empty list adds nothing, not
// even a gap.
void backfillViewAddLines(QFormLayout *rows, const QStringList &lines, QWidget *parent)
{
    for (const QString &line : lines)
        rows->addRow(backfillViewText(line, parent, true));
}

} // namespace

// The snapshot that decides whether a rebuild is needed. The sections also show values the model
// works out, such as status and blockers; a change in those that shows up in none of these fields
// would leave the old sections standing.
struct LegacyBackfillView::Shown
{
    std::optional<LegacyBackfillPlan> plan;
    SyncCounts counts;
    std::optional<LegacyBackfillApplyResult> result;
    std::optional<QSet<QString>> features;

    friend bool operator==(const Shown &, const Shown &) = default;
};

// Builds the frame that stays for the life of the page. The message line and the busy bar start
// without a parent and get one when they join the column. Their places count: buildSections
// inserts at index 2, right behind these two and ahead of the stretch.
LegacyBackfillView::LegacyBackfillView(LegacyBackfillStore &store, LegacyBackfillServer *server,
                                       bool showsDone, QWidget *parent)
    : QWidget(parent),
      m_model(new LegacyBackfillPageModel(store, server, showsDone, this)),
      m_message(new StatusLine(QString(), u"exclamationmark.triangle"_s, StatusTone::Attention)),
      m_progress(new QProgressBar)
{
    auto *scroll = new QScrollArea(this);
    m_column = FormPage::install(*scroll);
    m_message->setObjectName(u"backfillMessage"_s);
    m_column->addWidget(m_message);
    // A range from 0 to 0 makes Qt draw a busy indicator without a percentage, as the length of
    // the reading is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(u"Wird geladen"_s);
    m_column->addWidget(m_progress);
    m_column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scroll);
    connect(m_model, &LegacyBackfillPageModel::changed, this, &LegacyBackfillView::showState);
    // The signal reports only later changes, so the first state is drawn by hand; without a plan
    // that is the busy bar alone, plus a message if there is one.
    showState();
}

// Defined here and not in the header, because the unique pointers there hold types that are only
// declared; their deletion needs the full types known in this file.
LegacyBackfillView::~LegacyBackfillView() = default;

// Wires the page to the real store. The constructor takes the store and the server by reference
// and pointer, so both exist before the page and are handed over to it afterwards. Moving the
// unique pointer does not move the server, so the pointer the model already got stays valid.
// Without an engine the server stays null.
LegacyBackfillView *LegacyBackfillView::create(CRMRepository &repository, SyncEngine *engine,
                                               QWidget *parent, LegacyBackfillPlanCache *plans)
{
    auto *store = new RepositoryLegacyBackfillStore(repository, nullptr, plans);
    std::unique_ptr<LegacyBackfillServer> server;
    if (engine)
        server = std::make_unique<EngineLegacyBackfillServer>(*engine);
    auto *page = new LegacyBackfillView(*store, server.get(), false, parent);
    store->setParent(page);
    page->m_ownedServer = std::move(server);
    return page;
}

QString LegacyBackfillView::navigationTitle()
{
    return LegacyBackfillTexts::pageTitle();
}

void LegacyBackfillView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void LegacyBackfillView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

// Brings the page in line with the model. The message comes first, so that it shows even when no
// plan could be read. Without a plan the method stops after showing the busy bar and leaves any
// sections already built as they are.
void LegacyBackfillView::showState()
{
    const std::optional<QString> &message = m_model->message();
    m_message->setVisible(message.has_value());
    if (message)
        m_message->setStatus(*message, u"exclamationmark.triangle"_s, StatusTone::Attention);
    const std::optional<LegacyBackfillPlan> &plan = m_model->plan();
    m_progress->setVisible(!plan);
    if (!plan)
        return;
    Shown shown{plan, m_model->counts(), m_model->result(), m_model->serverFeatures()};
    if (m_shown && *m_shown == shown)
        return;
    // Stored before the build: if the model reports a change with the same values while the
    // sections are being built, the comparison above ends that call and no second build starts
    // inside the first.
    m_shown = std::make_unique<Shown>(std::move(shown));
    buildSections(*plan);
}

// Swaps the old block of sections for a new one. The order matters: collect reusable rows, build
// the new sections, which pull their rows out of the collection, dispose of the rows left over,
// and only then dispose of the old block that is still their parent.
void LegacyBackfillView::buildSections(const LegacyBackfillPlan &plan)
{
    // Rows that show the same item keep their widgets: building hundreds of rows is slow.
    QWidget *before = m_sections;
    const QRect place = before ? before->geometry() : QRect();
    if (before) {
        for (LegacyBackfillReviewRow *row : before->findChildren<LegacyBackfillReviewRow *>()) {
            // A row that has a menu is not collected; it goes away with the old block and its item
            // gets a new row.
            if (!row->menu())
                m_keptRows.insert(row->itemID(), row);
        }
        before->hide();
    }
    // The old button goes with the old sections. Only readySection sets a new one, so the pointer
    // stays null when there is nothing to apply.
    m_apply = nullptr;
    // Built inside the page, so that the kept rows move without taking on another font or palette.
    m_sections = new QWidget(m_column->parentWidget());
    auto *column = new QVBoxLayout(m_sections);
    column->setContentsMargins({});
    column->setSpacing(14);
    // The entries of a braced list are evaluated from left to right, so the sections are built in
    // the order they appear. A section without content is null and is skipped.
    for (FormSection *section :
         {statusSection(plan, m_sections), openSection(plan, m_sections),
          readySection(plan, m_sections), doneSection(plan, m_sections),
          detailsSection(plan, m_sections)}) {
        if (section)
            column->addWidget(section);
    }
    // Must come before the old block goes: the rows left in the hash are still its children, and
    // their pointers would dangle once it is deleted.
    disposeKeptRows();
    // The rows may be inside their own signal: they go after it.
    disposeWidget(before);
    m_column->insertWidget(2, m_sections);
    // Laid out first at the width of the sections before, not at a new widget's small default.
    if (place.isValid())
        m_sections->setGeometry(place);
    m_sections->show();
}

// Never null, so the page has at least a status once a plan is read. The state line depends on the
// model's status; the summary always follows, while left-behind counts, the note on rejections and
// the last result appear only when they apply.
FormSection *LegacyBackfillView::statusSection(const LegacyBackfillPlan &plan, QWidget *parent)
{
    auto *section = new FormSection(QString(), parent);
    section->setObjectName(u"backfillStatus"_s);
    switch (m_model->status()) {
    case LegacyBackfillPageModel::Status::Waiting:
        section->addRow(new StatusLine(LegacyBackfillTexts::waitingText(plan.openReviewCount()),
                                       u"hand.raised.fill"_s, StatusTone::Attention, section));
        break;
    case LegacyBackfillPageModel::Status::Ready:
        section->addRow(new StatusLine(u"Entschieden – bereit zum Übernehmen"_s,
                                       u"arrow.down.circle.fill"_s, StatusTone::Neutral, section));
        break;
    case LegacyBackfillPageModel::Status::LeftBehind:
        section->addRow(new StatusLine(
            LegacyBackfillTexts::leftBehindText(LegacyBackfillDetails::leftBehindTotal(plan)),
            u"info.circle"_s, StatusTone::Neutral, section));
        break;
    case LegacyBackfillPageModel::Status::AllDone:
        section->addRow(new EmptyStateRow(
            u"Alles erledigt"_s, u"checkmark.circle.fill"_s,
            u"Alle Angaben aus den alten Tabellen sind übernommen oder entschieden."_s,
            StatusTone::Ok, section));
        break;
    }
    section->addRow(backfillViewText(
        LegacyBackfillTexts::summaryText(plan.appliedFactCount(), plan.rejectedFactCount()), section,
        true));
    addLeftBehind(section, plan);
    // The note needs both conditions: with no planned rejection it would explain nothing, and with
    // recordable ones it would be untrue.
    if (m_model->plannedRejectionCount() > 0 && !m_model->rejectionsRecordable())
        section->addRow(backfillViewText(LegacyBackfillTexts::localOnlyRejectionsNote(), section, true));
    if (const std::optional<LegacyBackfillApplyResult> &result = m_model->result()) {
        section->addRow(backfillViewSymbolLine(
            u"checkmark.circle"_s, LegacyBackfillTexts::resultText(*result, m_model->hasServer()),
            section, false));
    }
    section->addFooter(LegacyBackfillTexts::statusFooter());
    return section;
}

// Adds one counted row per reason and a group that lists the items themselves. With no counts it
// adds nothing.
void LegacyBackfillView::addLeftBehind(FormSection *section, const LegacyBackfillPlan &plan)
{
    const QList<LegacyBackfillDetails::Count> counts = LegacyBackfillDetails::leftBehindCounts(plan);
    if (counts.isEmpty())
        return;
    for (const LegacyBackfillDetails::Count &count : counts)
        section->addRow(backfillViewValueRow(count.reason, QString::number(count.count), section));
    auto *group = new DisclosureGroup(u"Nur in den Importdaten anzeigen ("_s
                                          + QString::number(LegacyBackfillDetails::leftBehindTotal(plan))
                                          + u')',
                                      section);
    group->setObjectName(u"backfillLeftBehind"_s);
    // The lines only once opened: the plan shown is the model's until the sections are rebuilt.
    auto fill = [this, group] {
        // Kept in the page because the group is new after every rebuild and would otherwise close
        // under the user.
        m_showsLeftBehind = group->isExpanded();
        // The search for an existing text keeps the list from being added again when the group is
        // closed and reopened.
        if (!m_showsLeftBehind || group->details()->findChild<QPlainTextEdit *>() || !m_model->plan())
            return;
        // One text for every line: the list may hold thousands of rows.
        auto *list = new QPlainTextEdit(group->details());
        list->setReadOnly(true);
        list->setPlainText(LegacyBackfillDetails::leftBehindLines(*m_model->plan()).join(u'\n'));
        list->setMinimumHeight(160);
        group->formLayout()->addRow(list);
    };
    connect(group->disclosure(), &QToolButton::clicked, group, fill);
    group->setExpanded(m_showsLeftBehind);
    // The connection above reacts to clicks only, so a group restored as open has to be filled by
    // hand.
    fill();
    section->addRow(group);
}

// Reuses the collected row if it still shows this item with this choice, else builds a new one.
// When the choice has changed, the old row stays in the hash and disposeKeptRows removes it. A
// reused row already has its object name and its connection to the model, so neither is set again.
LegacyBackfillReviewRow *LegacyBackfillView::addReviewRow(FormSection *section,
                                                          const LegacyFactItem &item)
{
    const std::optional<LegacyReviewChoice> choice = m_model->choiceOf(item);
    if (LegacyBackfillReviewRow *kept = m_keptRows.value(item.id()); kept && kept->shows(item, choice)) {
        // Taken out of the hash, or disposeKeptRows would destroy a row that is now in use.
        m_keptRows.remove(item.id());
        section->addRow(kept);
        // Qt hides a widget when its parent changes, so a moved row must be shown again.
        kept->show();
        return kept;
    }
    auto *row = new LegacyBackfillReviewRow(item, choice, section);
    // reviewRow finds the row by this name, so both places must build it the same way.
    row->setObjectName(u"backfillItem:"_s + item.id());
    connect(row, &LegacyBackfillReviewRow::decided, m_model, &LegacyBackfillPageModel::decide);
    section->addRow(row);
    return row;
}

// Removes the rows no section took back, because their item is gone, is listed as done, or is
// shown differently now. The hash is empty afterwards, ready for the next rebuild.
void LegacyBackfillView::disposeKeptRows()
{
    for (LegacyBackfillReviewRow *row : std::as_const(m_keptRows))
        disposeWidget(row);
    m_keptRows.clear();
}

FormSection *LegacyBackfillView::openSection(const LegacyBackfillPlan &plan, QWidget *parent)
{
    const QList<LegacyFactItem> items = plan.openItems();
    if (items.isEmpty())
        return nullptr;
    auto *section = new FormSection(LegacyBackfillTexts::openHeader(int(items.size())), parent);
    section->setObjectName(u"backfillOpen"_s);
    for (const LegacyFactItem &item : items)
        addReviewRow(section, item);
    section->addFooter(LegacyBackfillTexts::openFooter());
    return section;
}

// Lists the decided items and the button that applies them. Planned facts or recordable rejections
// alone are enough for the section to appear, since they can be applied without any decided item
// on show.
FormSection *LegacyBackfillView::readySection(const LegacyBackfillPlan &plan, QWidget *parent)
{
    const QList<LegacyFactItem> decided = plan.decidedItems();
    const qsizetype planned = m_model->plannedFactCount();
    const int recordable = m_model->recordableRejections();
    if (decided.isEmpty() && planned == 0 && recordable == 0)
        return nullptr;
    auto *section = new FormSection(LegacyBackfillTexts::readyHeader(), parent);
    section->setObjectName(u"backfillReady"_s);
    qsizetype decidedCreates = 0;
    for (const LegacyFactItem &item : decided) {
        addReviewRow(section, item);
        if (item.outcome.kind == LegacyFactOutcome::Kind::Create)
            ++decidedCreates;
    }
    // Planned facts include those of the decided items that create one, and these already have a
    // row above. With 12 planned facts and 5 decided items, 3 of them of kind Create, the row
    // shows 9; a difference of zero or less adds no row.
    if (const qsizetype further = planned - decidedCreates; further > 0) {
        section->addRow(backfillViewValueRow(LegacyBackfillTexts::furtherFactsLabel(),
                                             QString::number(further), section));
    }
    for (const QString &blocker : m_model->blockers())
        section->addRow(backfillViewSymbolLine(u"lock"_s, blocker, section, true));
    m_apply = new QPushButton(SymbolIcon::icon(u"square.and.arrow.down.on.square"_s),
                              LegacyBackfillTexts::applyButton(), section);
    m_apply->setObjectName(u"backfillApply"_s);
    m_apply->setEnabled(m_model->canApply());
    // Lets the Return key press the focused button outside a dialog too, where Qt leaves this off
    // by default.
    m_apply->setAutoDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &LegacyBackfillView::confirmApply);
    auto *line = new QHBoxLayout;
    line->addWidget(m_apply);
    // The stretch keeps the button at its natural width at the leading edge and stops it filling
    // the whole row.
    line->addStretch(1);
    auto *holder = new QWidget(section);
    holder->setLayout(line);
    line->setContentsMargins({});
    section->addRow(holder);
    section->addFooter(LegacyBackfillTexts::readyFooter());
    return section;
}

FormSection *LegacyBackfillView::doneSection(const LegacyBackfillPlan &plan, QWidget *parent)
{
    const QList<LegacyFactItem> items = plan.doneItems();
    if (items.isEmpty())
        return nullptr;
    auto *section = new FormSection(QString(), parent);
    section->setObjectName(u"backfillDone"_s);
    auto *group = new DisclosureGroup(LegacyBackfillTexts::doneLabel(int(items.size())), section);
    group->setObjectName(u"backfillDoneGroup"_s);
    connect(group->disclosure(), &QToolButton::clicked, group, [this, group] { fillDone(group); });
    // The model remembers whether the group was open, so a rebuild restores it. fillDone then runs
    // by hand, because setting the state is not a click.
    group->setExpanded(m_model->showsDone());
    fillDone(group);
    section->addRow(group);
    section->addFooter(
        LegacyBackfillTexts::doneFooter(m_model->changesTransmitted(), m_model->hasServer()));
    return section;
}

// Runs on each click and once per rebuild. It first reports the open state to the model, also when
// closing, and then adds the rows unless the group already has some.
void LegacyBackfillView::fillDone(DisclosureGroup *group)
{
    m_model->setShowsDone(group->isExpanded());
    // Rows only once opened: the list of done weights grows with every apply.
    if (!group->isExpanded() || group->details()->findChild<LegacyBackfillDoneRow *>()
        || !m_model->plan())
        return;
    for (const LegacyFactItem &item : m_model->plan()->doneItems())
        group->formLayout()->addRow(new LegacyBackfillDoneRow(item, group->details()));
}

// Built for every plan. The plan argument stays unnamed because fillDetails reads the plan from
// the model, also on later clicks.
FormSection *LegacyBackfillView::detailsSection(const LegacyBackfillPlan &, QWidget *parent)
{
    auto *section = new FormSection(QString(), parent);
    section->setObjectName(u"backfillDetails"_s);
    auto *group = new DisclosureGroup(LegacyBackfillDetails::title(), section);
    group->setObjectName(u"backfillDetailsGroup"_s);
    connect(group->disclosure(), &QToolButton::clicked, group, [this, group] { fillDetails(group); });
    group->setExpanded(m_model->showsDetails());
    fillDetails(group);
    section->addRow(group);
    return section;
}

void LegacyBackfillView::fillDetails(DisclosureGroup *group)
{
    m_model->setShowsDetails(group->isExpanded());
    QFormLayout *rows = group->formLayout();
    // Any row in the form means it was filled before; filling it again would show every value
    // twice.
    if (!group->isExpanded() || rows->rowCount() > 0 || !m_model->plan())
        return;
    const LegacyBackfillPlan &plan = *m_model->plan();
    QWidget *details = group->details();
    auto addValue = [rows, details](const LegacyBackfillDetails::Row &row) {
        rows->addRow(backfillViewValueRow(row.label, row.value, details));
    };
    for (const LegacyBackfillDetails::Row &row : LegacyBackfillDetails::countRows(plan))
        addValue(row);
    addValue(LegacyBackfillDetails::alreadyTakenRow(plan));
    backfillViewAddLines(rows, LegacyBackfillDetails::unreadableLines(plan), details);
    backfillViewAddLines(rows, LegacyBackfillDetails::ageLines(plan), details);
    addValue(LegacyBackfillDetails::deviationRow(plan));
    const QStringList proposals = LegacyBackfillDetails::proposalLines(plan);
    // The note introduces the proposals, so it is left out together with them when there are none.
    if (!proposals.isEmpty()) {
        rows->addRow(backfillViewText(LegacyBackfillDetails::proposalNote(), details, true));
        for (const QString &line : proposals)
            rows->addRow(backfillViewText(line, details));
    }
}

// Searches only the current block, so rows still waiting for disposal in an old one are not found.
// Null before the first plan.
LegacyBackfillReviewRow *LegacyBackfillView::reviewRow(const QString &itemID) const
{
    if (!m_sections)
        return nullptr;
    return m_sections->findChild<LegacyBackfillReviewRow *>(u"backfillItem:"_s + itemID);
}

FormSection *LegacyBackfillView::section(const QString &name) const
{
    return m_sections ? m_sections->findChild<FormSection *>(name) : nullptr;
}

// Does nothing while an apply is not possible or a confirmation is already open, so a second call
// cannot stack another question on the first.
void LegacyBackfillView::confirmApply()
{
    if (!m_model->canApply() || m_confirmation)
        return;
    m_confirmation = MessageBox::ask(
        window(), LegacyBackfillTexts::confirmQuestion(), m_model->confirmMessage(),
        m_model->confirmTitle(), LegacyBackfillTexts::cancel(),
        [page = QPointer(this)](bool confirmed) {
            // The answer arrives later, and the page may be gone by then; the guarded pointer is
            // null in that case and nothing is applied.
            if (!page)
                return;
            // Cleared for either answer and before the apply, since a pointer left here would
            // block every later confirmation.
            page->m_confirmation = nullptr;
            if (!confirmed)
                return;
            // The apply writes in one commit on this thread; the cursor says it is busy.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            page->m_model->apply();
            // Qt stacks override cursors, so each one set needs exactly one restore, or the wait
            // cursor stays for the whole application.
            QGuiApplication::restoreOverrideCursor();
        });
}

#include "moc_LegacyBackfillView.cpp"
