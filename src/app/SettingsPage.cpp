/*
 * Builds the settings as a stack of pages. Index 0 is the overview, whose cards each hold a
 * factory that builds their page on a click; push wraps that page in a frame with a back bar, and
 * back drops the frame again. m_frames lists the open frames from bottom to top and has to stay in
 * step with the widgets above index 0. The overview model supplies the summaries on the cards and
 * is told whenever the overview comes into or goes out of sight. Cards are found by their title,
 * which is also the heading of the page they open.
 */
#include "app/SettingsPage.h"

#include "app/MainSplitModel.h"
#include "domain/navigation/SidebarSection.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/tags/TagManagementView.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/AppearanceSettingsView.h"
#include "features/settings/BookingTransferSummary.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/settings/SettingsContext.h"
#include "features/settings/SettingsOverviewModel.h"
#include "features/settings/SyncSummary.h"
#include "features/settings/TextInputSettingsView.h"
#include "features/settings/UpdateSettingsView.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/MenuEntry.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/sync/BookingTransferView.h"
#include "features/sync/PairingScreenModel.h"
#include "features/sync/PairingView.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsModel.h"
#include "features/sync/SyncSettingsView.h"
#include "features/sync/SyncTriggers.h"
#include "platform/UserDefaults.h"
#include "engine/SyncEngine.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *settingsPageTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(parent->font(), TextStyle::Title2, QFont::DemiBold));
    return title;
}

QString settingsOverviewTitle()
{
    return SidebarSection(SidebarSection::Settings).title();
}

// The session's own defaults when there is a session, otherwise the ones currently in force for
// text input. The overview model receives them, and the text input and appearance pages take them
// from there, so all three work on the same defaults.
UserDefaults &settingsDefaults(const MainSplitModel &model)
{
    AppSession *session = model.session();
    return session ? session->defaults() : TextInputDefaults::current();
}

} // namespace

SettingsPage::SettingsPage(MainSplitModel &model, QWidget *parent)
    : QStackedWidget(parent), m_model(model)
{
    // Has to exist before buildOverview, which asks it for the kind of connection and for the
    // update card.
    m_overview = new SettingsOverviewModel(context(), settingsDefaults(model), this);
    // The first widget added gets index 0. back and followOverviewShown count on the overview
    // being there.
    addWidget(buildOverview());
    connect(m_overview, &SettingsOverviewModel::changed, this, &SettingsPage::showSummaries);
    connect(this, &QStackedWidget::currentChanged, this, &SettingsPage::followOverviewShown);
    // The signal reports later changes only, so the cards are filled once by hand. This needs the
    // cards, hence it comes after buildOverview.
    showSummaries();
    for (const QKeySequence &keys :
         {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The keys work only while the focus is on this page or inside it, so they stay free for
        // the rest of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &SettingsPage::back);
    }
    // A restore tells how it ended on the page it started from.
    if (AppSession *session = model.session(); session && (session->notice() || session->restoredBackup()))
        openPage(DataImportSettingsView::navigationTitle());
}

SettingsPage::~SettingsPage() = default;

QString SettingsPage::organisationTitle()
{
    return u"Organisation"_s;
}

QString SettingsPage::localOnlyText()
{
    return u"Server noch nicht eingerichtet. Daten werden nur lokal auf diesem Gerät gespeichert."_s;
}

QString SettingsPage::pairingSummary()
{
    return u"Noch nicht verbunden – Einladungscode des Salon-Servers einfügen"_s;
}

// Put together anew on each call: once for the overview model, and again whenever the import or
// diagnostics page is built. It passes this page along as well, so it must not be used beyond the
// page's life.
SettingsContext SettingsPage::context()
{
    return {m_model.storeInfo(), m_model.dependencies(), m_model.session(), m_model.updater(), this};
}

// Builds the cards once, in the constructor. The lambdas run only when a card is clicked, so a
// page reads the model as it is at that moment, and a fresh page is built for every opening.
QWidget *SettingsPage::buildOverview()
{
    auto *scroll = new QScrollArea(this);
    QVBoxLayout *column = FormPage::install(*scroll);
    column->setContentsMargins(20, 16, 20, 20);
    QWidget *page = scroll->widget();
    column->addWidget(settingsPageTitle(settingsOverviewTitle(), page));

    auto *connection = new FormSection(u"Verbindung"_s, page);
    addConnectionCards(connection);
    column->addWidget(connection);

    auto *work = new FormSection(u"Arbeitsweise"_s, page);
    // The new page is also kept in m_organisation, a QPointer that turns null by itself once the
    // page is destroyed. That is how organisationPage can answer without back having to reset
    // anything.
    addCard(work, u"tag"_s, organisationTitle(), [this](QWidget *parent) {
        const AppDependencies &dependencies = *m_model.dependencies();
        m_organisation = new TagManagementView(dependencies.repository(), &m_model.listState(),
                                               dependencies.organisationSyncState(), parent);
        return m_organisation.data();
    });
    addCard(work, u"character.cursor.ibeam"_s, TextInputSettingsView::navigationTitle(),
            [this](QWidget *parent) { return new TextInputSettingsView(m_overview->defaults(), parent); });
    addCard(work, u"circle.lefthalf.filled"_s, AppearanceSettingsView::navigationTitle(),
            [this](QWidget *parent) { return new AppearanceSettingsView(m_overview->defaults(), parent); });
    column->addWidget(work);

    auto *app = new FormSection(u"App & Daten"_s, page);
    // The factory dereferences the updater, so the card may exist only when there is one to show.
    // Without the card entry returns null for this title, and showSummaries passes over its
    // summary.
    if (m_overview->hasUpdateCard()) {
        addCard(app, u"arrow.down.app"_s, UpdateSettingsView::navigationTitle(), [this](QWidget *parent) {
            return new UpdateSettingsView(*m_model.updater(), parent);
        });
    }
    addCard(app, u"externaldrive"_s, DataImportSettingsView::navigationTitle(),
            [this](QWidget *parent) { return new DataImportSettingsView(context(), parent); });
    addCard(app, u"info.circle"_s, AppDiagnosticsView::navigationTitle(),
            [this](QWidget *parent) { return new AppDiagnosticsView(context(), parent); });
    column->addWidget(app);
    column->addStretch(1);
    return scroll;
}

// The kind of connection is read once, while the overview is built; the cards are not exchanged
// afterwards. Sync gives two cards, pairing one, and a store without a server a plain line of
// text. The first two cases read the dependencies without a check, so these must be present there.
void SettingsPage::addConnectionCards(FormSection *section)
{
    switch (m_overview->connection()) {
    case SettingsOverviewModel::Connection::Sync: {
        SyncEngine *engine = m_model.dependencies()->syncEngine();
        // The sync and transfer cards carry a summary widget that is given the engine.
        // showSummaries does not touch them; it sets only the cards whose text comes from the
        // overview model.
        addCard(section, u"arrow.triangle.2.circlepath"_s, SyncSettingsView::navigationTitle(),
                [this, engine](QWidget *parent) { return syncSettings(*engine, parent); })
            ->label()
            .setSummaryView(new SyncSummary(*engine));
        addCard(section, u"tray.and.arrow.down"_s, BookingTransferView::navigationTitle(),
                [engine](QWidget *parent) { return new BookingTransferView(*engine, parent); })
            ->label()
            .setSummaryView(new BookingTransferSummary(*engine));
        return;
    }
    case SettingsOverviewModel::Connection::Pairing:
        // This summary is a fixed text, set here once and not refreshed by showSummaries.
        addCard(section, u"link"_s, PairingView::navigationTitle(), [this](QWidget *parent) {
            return new PairingView(new PairingScreenModel(*m_model.dependencies(), m_model.session()),
                                   parent);
        })->label().setSummary(pairingSummary());
        return;
    case SettingsOverviewModel::Connection::LocalOnly:
        break;
    }
    // Without a server the section only says where the data stay; it leads nowhere.
    auto *line = new QWidget(section);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(new SymbolLabel(u"internaldrive"_s, line), 0, Qt::AlignTop);
    auto *text = new QLabel(localOnlyText(), line);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    section->addRow(line);
}

// Ties a card to its page. The click handler keeps the factory and hands push a copy each time, so
// a card can be opened again and again. Titles must be unique on the overview: a second card with
// the same title would take the first one's place in m_cards, and entry and openPage would no
// longer reach the first.
SettingsCard *SettingsPage::addCard(FormSection *section, const QString &symbol,
                                    const QString &title, MakePage make)
{
    auto *card = new SettingsCard(title, symbol, section);
    connect(card, &QPushButton::clicked, this,
            [this, title, make = std::move(make)] { push(title, make); });
    section->addRow(card);
    m_cards[title] = card;
    return card;
}

// Builds the sync page and wires its model to the triggers and to the sheet for conflicts and
// failed changes. There may be no triggers; the model is then told of no provisioning problem.
QWidget *SettingsPage::syncSettings(SyncEngine &engine, QWidget *parent)
{
    auto *model = new SyncSettingsModel(engine, m_model.session());
    if (const SyncTriggers *triggers = m_model.syncTriggers()) {
        // The present state is copied first, because the signal tells only of changes from now on.
        model->setProvisioningProblem(triggers->provisioningProblem());
        // With the model as receiver the connection ends when the model is destroyed, even if the
        // triggers live on.
        connect(triggers, &SyncTriggers::provisioningProblemChanged, model,
                [model, triggers] { model->setProvisioningProblem(triggers->provisioningProblem()); });
    }
    auto *page = new SyncSettingsView(model, parent);
    // The engine is held weakly, so a request that comes after its end opens nothing. The page is
    // captured as a plain pointer, which holds because it is also the receiver of both connections
    // below: they end with it. The window is asked for at opening time, so the sheet belongs to
    // the window the page is in then.
    const auto openSheet = [page, engine = QPointer(&engine)](SyncConflictsSheet::Part part) {
        if (!engine)
            return;
        auto *sheet = new SyncConflictsSheet(*engine, page->window(), part);
        // open returns at once and nobody keeps the sheet, so it has to delete itself when closed.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
    connect(model, &SyncSettingsModel::conflictsRequested, page,
            [openSheet] { openSheet(SyncConflictsSheet::Part::Conflicts); });
    connect(model, &SyncSettingsModel::failedChangesRequested, page,
            [openSheet] { openSheet(SyncConflictsSheet::Part::FailedChanges); });
    return page;
}

// Runs at the start and on every change of the overview model, and writes all its summaries again
// rather than finding out which one changed.
void SettingsPage::showSummaries()
{
    // A title without a card is skipped, as with the updates when this store offers none.
    const auto show = [this](const QString &title, const SettingsSummary &summary) {
        if (SettingsCard *card = entry(title))
            card->label().setSummary(summary);
    };
    show(organisationTitle(), m_overview->organisationSummary());
    show(TextInputSettingsView::navigationTitle(),
         SettingsSummary::plain(m_overview->textInputSummary()));
    show(AppearanceSettingsView::navigationTitle(),
         SettingsSummary::plain(m_overview->appearanceSummary()));
    show(UpdateSettingsView::navigationTitle(), SettingsSummary::plain(m_overview->updateSummary()));
    show(DataImportSettingsView::navigationTitle(), m_overview->dataSummary());
    show(AppDiagnosticsView::navigationTitle(), SettingsSummary::plain(m_overview->appSummary()));
}

// Puts a new frame on top, with the back bar above the page that make builds as the frame's child.
// The back button names the page below: the first page pushed shows the overview's title, a page
// pushed from "Organisation" shows "Organisation".
void SettingsPage::push(const QString &title, MakePage make)
{
    const QString below = m_frames.empty() ? settingsOverviewTitle() : m_frames.back().title;
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 0);
    bar->setSpacing(12);
    auto *backButton = new QPushButton(SymbolIcon::icon(u"chevron.left"_s), MenuEntry::menuText(below), frame);
    backButton->setAutoDefault(false);
    backButton->setToolTip(u"Zurück zu „%1“"_s.arg(below.toHtmlEscaped()));
    connect(backButton, &QPushButton::clicked, this, &SettingsPage::back);
    bar->addWidget(backButton);
    bar->addWidget(settingsPageTitle(title, frame));
    bar->addStretch(1);
    column->addLayout(bar);
    QWidget *page = make(frame);
    column->addWidget(page, 1);
    // The focus must be read before the switch below, which hides the widget that has it. back
    // returns the focus there.
    m_frames.push_back({title, frame, page, backButton, QApplication::focusWidget()});
    addWidget(frame);
    setCurrentWidget(frame);
}

// Closes the topmost page. With two pages open the lower frame becomes current; with one open it
// is index 0, the overview. Nothing happens when no page is open.
void SettingsPage::back()
{
    if (m_frames.empty())
        return;
    // A copy, since pop_back destroys the entry while its frame and opener are still needed.
    Frame top = m_frames.back();
    m_frames.pop_back();
    // Switching comes before removing, so the frame is no longer current when it leaves the stack
    // and the stack need not pick a successor itself.
    setCurrentIndex(m_frames.empty() ? 0 : indexOf(m_frames.back().frame));
    removeWidget(top.frame);
    // The back button may be the sender.
    disposeWidget(top.frame);
    // The opener may have been destroyed since the page was opened; the QPointer is then null and
    // the focus is left alone.
    if (top.opener)
        top.opener->setFocus();
}

// Each call to back takes one frame away, so the loop ends. Three open pages are closed one by one
// from the top, each giving the focus back to its opener.
void SettingsPage::showOverview()
{
    while (!m_frames.empty())
        back();
}

SettingsCard *SettingsPage::entry(const QString &title) const
{
    const auto found = m_cards.find(title);
    return found == m_cards.end() ? nullptr : found->second;
}

TagManagementView *SettingsPage::organisationPage() const
{
    return qobject_cast<TagManagementView *>(m_organisation.data());
}

QPushButton *SettingsPage::backButton() const
{
    return m_frames.empty() ? nullptr : m_frames.back().back;
}

// Searches from the top down, so of two open pages with the same title the upper one is found.
QWidget *SettingsPage::page(const QString &title) const
{
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        if (frame->title == title)
            return frame->page;
    }
    return nullptr;
}

// Goes through the card's click and so takes the same way as the mouse. The page lands on top of
// whatever is open, without returning to the overview first, and a title without a card does
// nothing.
void SettingsPage::openPage(const QString &title)
{
    if (SettingsCard *card = entry(title))
        card->click();
}

void SettingsPage::keyPressEvent(QKeyEvent *event)
{
    // Esc reaches here only when the field with the focus had no use for it (a search to
    // clear, an edit to cancel), so it is no shortcut.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_frames.empty()) {
        back();
        // Returning here leaves the event accepted, so the same Esc does not travel on to the
        // parent widget. On the overview it goes to the base class instead.
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

// Visibility changes without a change of the current page, for instance when the main window shows
// another section, so showing and hiding are followed as well as currentChanged.
void SettingsPage::showEvent(QShowEvent *event)
{
    QStackedWidget::showEvent(event);
    followOverviewShown();
}

void SettingsPage::hideEvent(QHideEvent *event)
{
    QStackedWidget::hideEvent(event);
    followOverviewShown();
}

// The overview counts as shown only when this widget is visible and no page lies above it. An open
// page or a hidden settings section each suffice to make it false.
void SettingsPage::followOverviewShown()
{
    m_overview->setShown(isVisible() && currentIndex() == 0);
}

#include "moc_SettingsPage.cpp"
