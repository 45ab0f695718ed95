#include "app/SettingsPage.h"

#include "app/MainSplitModel.h"
#include "domain/navigation/SidebarSection.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryView.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/TagManagementView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FormSection.h"
#include "features/sync/BookingTransferView.h"
#include "features/sync/PairingScreenModel.h"
#include "features/sync/PairingView.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsModel.h"
#include "features/sync/SyncSettingsView.h"
#include "features/sync/SyncTriggers.h"
#include "sync/engine/SyncEngine.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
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

} // namespace

SettingsPage::SettingsPage(MainSplitModel &model, QWidget *parent)
    : QStackedWidget(parent), m_model(model)
{
    addWidget(overview());
}

QString SettingsPage::organisationTitle()
{
    return u"Organisation"_s;
}

QWidget *SettingsPage::overview()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    column->addWidget(settingsPageTitle(SidebarSection(SidebarSection::Settings).title(), page));

    auto *connection = new FormSection(u"Verbindung"_s, page);
    addConnectionEntries(connection);
    column->addWidget(connection);

    auto *work = new FormSection(u"Arbeitsweise"_s, page);
    addEntry(work, u"tag"_s, organisationTitle(), [this](QWidget *parent) {
        const AppDependencies &dependencies = *m_model.dependencies();
        m_organisation = new TagManagementView(dependencies.repository(), &m_model.listState(),
                                               dependencies.organisationSyncState(), parent);
        return m_organisation;
    });
    column->addWidget(work);

    // Old pet data are filled in only where they reach the server.
    const StoreEnvironment environment = m_model.storeInfo().environment;
    if (environment == StoreEnvironment::SyncTest || environment == StoreEnvironment::Production) {
        auto *data = new FormSection(u"Daten & Import"_s, page);
        addEntry(data, u"pawprint"_s, LegacyBackfillView::navigationTitle(), [this](QWidget *parent) {
            const AppDependencies &dependencies = *m_model.dependencies();
            return LegacyBackfillView::create(dependencies.repository(), dependencies.syncEngine(),
                                              parent);
        });
        column->addWidget(data);
    }

    auto *history = new FormSection(u"Verlauf"_s, page);
    addEntry(history, u"clock.arrow.circlepath"_s, ChangeHistoryView::navigationTitle(), [this](QWidget *parent) {
        const AppDependencies &dependencies = *m_model.dependencies();
        SyncEngine *engine = dependencies.syncEngine();
        return new ChangeHistoryView(dependencies.repository(),
                                     engine ? ChangeHistoryEngine::of(*engine) : nullptr, parent);
    });
    column->addWidget(history);
    column->addStretch(1);
    return page;
}

void SettingsPage::addConnectionEntries(FormSection *section)
{
    const std::shared_ptr<AppDependencies> &dependencies = m_model.dependencies();
    if (SyncEngine *engine = dependencies->syncEngine()) {
        addEntry(section, u"arrow.triangle.2.circlepath"_s, SyncSettingsView::navigationTitle(),
                 [this, engine](QWidget *parent) { return syncSettings(*engine, parent); });
        addEntry(section, u"tray.and.arrow.down"_s, BookingTransferView::navigationTitle(),
                 [engine](QWidget *parent) { return new BookingTransferView(*engine, parent); });
        return;
    }
    if (dependencies->canPair()) {
        addEntry(section, u"link"_s, PairingView::navigationTitle(), [this](QWidget *parent) {
            return new PairingView(new PairingScreenModel(*m_model.dependencies(), m_model.session()),
                                   parent);
        });
        return;
    }
    // Without a server the section only says where the data stay.
    auto *local = new SymbolLabel(u"internaldrive"_s, section);
    auto *line = new QWidget(section);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(local);
    auto *text = new QLabel(
        u"Server noch nicht eingerichtet. Daten werden nur lokal auf diesem Gerät gespeichert."_s, line);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    section->addRow(line);
}

QWidget *SettingsPage::syncSettings(SyncEngine &engine, QWidget *parent)
{
    auto *model = new SyncSettingsModel(engine, m_model.session());
    if (const SyncTriggers *triggers = m_model.syncTriggers()) {
        model->setProvisioningProblem(triggers->provisioningProblem());
        connect(triggers, &SyncTriggers::provisioningProblemChanged, model,
                [model, triggers] { model->setProvisioningProblem(triggers->provisioningProblem()); });
    }
    auto *page = new SyncSettingsView(model, parent);
    connect(model, &SyncSettingsModel::conflictsRequested, page, [page, engine = QPointer(&engine)] {
        if (!engine)
            return;
        auto *sheet = new SyncConflictsSheet(*engine, page->window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    return page;
}

void SettingsPage::addEntry(FormSection *section, const QString &symbol, const QString &title,
                            MakePage make)
{
    auto *button = new QPushButton(SymbolIcon::icon(symbol), title, section);
    button->setFlat(true);
    button->setStyleSheet(u"text-align: left; padding: 6px;"_s);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, title] { openPage(title); });
    // A chevron at the trailing edge says the entry opens a page.
    auto *entryLine = new QHBoxLayout(button);
    entryLine->setContentsMargins(0, 0, 8, 0);
    entryLine->addStretch(1);
    auto *chevron = new SymbolLabel(u"chevron.forward"_s, button);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    entryLine->addWidget(chevron);
    section->addRow(button);
    m_entries.push_back({title, button, std::move(make)});
}

void SettingsPage::buildFrame(Entry &entry)
{
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 0);
    bar->setSpacing(12);
    auto *back = new QPushButton(SymbolIcon::icon(u"chevron.left"),
                                 SidebarSection(SidebarSection::Settings).title(), frame);
    back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &SettingsPage::showOverview);
    bar->addWidget(back);
    bar->addWidget(settingsPageTitle(entry.title, frame));
    bar->addStretch(1);
    column->addLayout(bar);
    entry.page = entry.make(frame);
    column->addWidget(entry.page, 1);
    entry.frame = frame;
    entry.back = back;
    addWidget(frame);
}

const SettingsPage::Entry *SettingsPage::find(const QString &title) const
{
    for (const Entry &entry : m_entries) {
        if (entry.title == title)
            return &entry;
    }
    return nullptr;
}

QPushButton *SettingsPage::entry(const QString &title) const
{
    const Entry *found = find(title);
    return found ? found->button : nullptr;
}

QWidget *SettingsPage::page(const QString &title) const
{
    const Entry *found = find(title);
    return found ? found->page : nullptr;
}

QPushButton *SettingsPage::backButton() const
{
    for (const Entry &entry : m_entries) {
        if (entry.frame && entry.frame == currentWidget())
            return entry.back;
    }
    return nullptr;
}

void SettingsPage::openPage(const QString &title)
{
    for (Entry &entry : m_entries) {
        if (entry.title != title)
            continue;
        if (!entry.frame)
            buildFrame(entry);
        setCurrentWidget(entry.frame);
        return;
    }
}

void SettingsPage::showOverview()
{
    const QWidget *left = currentWidget();
    setCurrentIndex(0);
    for (const Entry &entry : m_entries) {
        if (entry.frame == left)
            entry.button->setFocus();
    }
}
