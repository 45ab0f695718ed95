/*
 * Builds the diagnostics page as form sections from a model's groups and replaces the whole body
 * when the model's state differs from what was last drawn. The model's changed signal leads to
 * showState, which takes a snapshot, compares it with the previous one and then swaps the body
 * widget inside a scroll column made once in the constructor. Show and hide events tell the model
 * whether the page is visible. The history card leads away from the page by pushing another view
 * on the settings stack.
 */
#include "features/settings/AppDiagnosticsView.h"

#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppDiagnosticsModel.h"
#include "features/settings/MutationRow.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/settings/SettingsStack.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/StatusLine.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *appDiagnosticsValue(const AppDiagnosticsModel::Row &row, QWidget *parent)
{
    auto *value = new QLabel(row.value, parent);
    // Without this a QLabel detects rich text by itself, and a value containing markup characters
    // would be rendered instead of shown as it is.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    if (row.selectable)
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return value;
}

} // namespace

/** What the page shows; the engine's frequent changes during a pass often leave it the same. */
struct AppDiagnosticsView::Shown
{
    QList<AppDiagnosticsModel::Group> groups;
    bool copied = false;
    std::optional<QString> loadError;
    QList<PendingMutationRecord> mutations;

    // Defaulted, so a member added to the struct takes part in the comparison by itself; its type
    // needs an operator== of its own.
    friend bool operator==(const Shown &, const Shown &) = default;
};

AppDiagnosticsView::AppDiagnosticsView(const SettingsContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_model(new AppDiagnosticsModel(context.storeInfo, context.dependencies->repository(),
                                      context.dependencies->syncEngine(), context.updater, this))
{
    auto *scroll = new QScrollArea(this);
    m_column = FormPage::install(*scroll);
    // Stays the last item of the column: showState inserts the body at index 0, so the groups sit
    // at the top and spare height goes below them.
    m_column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scroll);
    connect(m_model, &AppDiagnosticsModel::changed, this, &AppDiagnosticsView::showState);
    // Fills the page at once instead of leaving it empty until the first changed signal.
    showState();
}

// Defined here because the unique_ptr can delete a Shown only where that struct is complete; the
// header just declares it.
AppDiagnosticsView::~AppDiagnosticsView() = default;

QString AppDiagnosticsView::navigationTitle()
{
    return u"App & Diagnose"_s;
}

void AppDiagnosticsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void AppDiagnosticsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void AppDiagnosticsView::showState()
{
    Shown shown{m_model->groups(), m_model->copied(), m_model->loadError(),
                m_model->recentMutations()};
    // Built again only when something differs, so focus and selection stay otherwise.
    if (m_shown && *m_shown == shown)
        return;
    // Stored before the widgets are built, since the loop below reads from m_shown and the local
    // snapshot is moved from here on.
    m_shown = std::make_unique<Shown>(std::move(shown));
    // The copy button may be inside its own click when the state changes.
    if (m_body) {
        // deleteLater waits for the event loop; unless hidden first, the old body would still take
        // its place beside the new one until then.
        m_body->hide();
        m_body->deleteLater();
    }
    // Made without a parent; insertWidget at the end hands it to the widget that carries the
    // column.
    m_body = new QWidget;
    auto *groups = new QVBoxLayout(m_body);
    groups->setContentsMargins({});
    groups->setSpacing(14);
    using Kind = AppDiagnosticsModel::Group::Kind;
    for (const AppDiagnosticsModel::Group &group : m_shown->groups) {
        auto *section = new FormSection(group.title, m_body);
        for (const AppDiagnosticsModel::Row &row : group.rows)
            section->addRow(row.label, appDiagnosticsValue(row, section));
        // The plain rows come first for each kind; this adds the widgets special to one kind, and
        // the footer follows after it.
        switch (group.kind) {
        case Kind::App: {
            const bool copied = m_shown->copied;
            auto *line = new QWidget(section);
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins({});
            // Symbol and title follow the snapshot's copied flag. A change of the flag reaches the
            // button through a rebuild of the body, not through an update of this widget.
            auto *copy = new QPushButton(SymbolIcon::icon(AppDiagnosticsModel::copySymbol(copied)),
                                         AppDiagnosticsModel::copyTitle(copied), line);
            copy->setObjectName(u"copyDiagnostics"_s);
            copy->setToolTip(AppDiagnosticsModel::copyToolTip());
            connect(copy, &QPushButton::clicked, m_model, [this] { m_model->copyReport(); });
            row->addWidget(copy);
            row->addStretch(1);
            section->addRow(line);
            break;
        }
        case Kind::History: {
            auto *card = new SettingsCard(ChangeHistoryView::navigationTitle(),
                                          u"clock.arrow.circlepath"_s, section);
            card->setObjectName(u"openChangeHistory"_s);
            card->label().setSummary(AppDiagnosticsModel::historySummary());
            connect(card, &QPushButton::clicked, this, &AppDiagnosticsView::openHistory);
            section->addRow(card);
            break;
        }
        // The load error is drawn only within this group, so it appears only when the model lists
        // a Database group.
        case Kind::Database:
            if (const std::optional<QString> &error = m_shown->loadError) {
                auto *warning = new StatusLine(*error, u"exclamationmark.triangle"_s,
                                               StatusTone::Problem, section);
                warning->setObjectName(u"diagnosticsLoadError"_s);
                section->addRow(warning);
            }
            break;
        case Kind::Queue:
            for (const PendingMutationRecord &mutation : m_shown->mutations)
                section->addRow(new MutationRow(mutation, section));
            break;
        // Listed by name instead of a default, so a compiler that warns about unhandled
        // enumerators points here when a kind is added.
        case Kind::Server:
        case Kind::Shop:
        case Kind::Records:
        case Kind::Backup:
            break;
        }
        if (!group.footer.isEmpty())
            section->addFooter(group.footer);
        groups->addWidget(section);
    }
    m_column->insertWidget(0, m_body);
    // Shown explicitly, so on a page already visible the new body appears in the same step in
    // which the old one was hidden.
    m_body->show();
}

void AppDiagnosticsView::openHistory()
{
    // Without a stack there is nowhere to push the page, and a click on the card does nothing.
    if (!m_context.stack)
        return;
    // The factory below holds its own shared reference instead of this view, so it does not depend
    // on the view being alive when the stack calls it.
    const std::shared_ptr<AppDependencies> dependencies = m_context.dependencies;
    m_context.stack->push(ChangeHistoryView::navigationTitle(), [dependencies](QWidget *parent) {
        // Asked for when the page is made, not when the card is clicked. It may be null, and the
        // history is then built without an engine.
        SyncEngine *engine = dependencies->syncEngine();
        return new ChangeHistoryView(dependencies->repository(),
                                     engine ? ChangeHistoryEngine::of(*engine) : nullptr, parent);
    });
}

#include "moc_AppDiagnosticsView.cpp"
