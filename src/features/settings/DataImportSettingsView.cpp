/*
 * Builds a settings page out of sections and keeps it in step with its page model. The constructor
 * wires a store over the repository, an optional session and the model, then creates the sections
 * the model asks for; a widget whose section was left out stays null, and later code tests for
 * that. From then on the model's change signal leads to showState(), which refills the cards and
 * rebuilds the rows, while the progress signal touches the restore block alone. Clicks travel the
 * other way: store switches and confirmed restores go to the model, and the two cards push further
 * pages onto the settings stack.
 */
#include "features/settings/DataImportSettingsView.h"

#include "features/backfill/LegacyBackfillPlanCache.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppDataImportSession.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/RepositoryDataImportStore.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/settings/SettingsStack.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "features/trash/TrashSyncState.h"
#include "features/trash/TrashView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text format keeps markup characters in a stored value as literal characters, where
// QLabel's default would try to detect rich text.
QLabel *dataImportPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The muted colour is set as a palette role rather than a fixed colour, so it follows a change of
// palette.
QLabel *dataImportSecondaryLabel(const QString &text, QWidget *parent)
{
    QLabel *label = dataImportPlainLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

/** Shown now rather than a turn later, so that a restore can lay the page out at once. */
void dataImportAddRow(QVBoxLayout &rows, QWidget *row)
{
    rows.addWidget(row);
    row->show();
}

/** The rows are made anew from the model; the old ones go after the current event. */
void dataImportClearRows(QVBoxLayout &rows)
{
    // takeAt() hands the layout item over to the caller, so the item is deleted here and its
    // widget is disposed of separately. The loop ends when the layout has nothing left and returns
    // null.
    while (QLayoutItem *item = rows.takeAt(0)) {
        disposeWidget(item->widget());
        delete item;
    }
}

// Key of the dynamic property in which a restore button carries its backup's id; showBackups()
// writes it and restoreButton() searches by it, so both have to use this constant.
const QString dataImportBackupProperty = u"backupID"_s;

} // namespace

// The order matters in three places: the store and session exist before the model that takes them,
// the model exists before the sections that query it, and the signal and first fill come last. The
// store and the model are children of the page, whereas the session is held by the unique pointer
// and stays null when the context has none.
DataImportSettingsView::DataImportSettingsView(const SettingsContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    AppDependencies &dependencies = *m_context.dependencies;
    if (m_context.session)
        m_session = std::make_unique<AppDataImportSession>(*m_context.session);
    m_store = new RepositoryDataImportStore(dependencies.repository(),
                                            dependencies.legacyBackfillPlans(), this);
    m_model = new DataImportPageModel(*m_store, m_session.get(), m_context.storeInfo.environment,
                                      dependencies.trashSyncState().hasServer(), this);

    m_scroll = new QScrollArea(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    outer->addWidget(m_scroll);
    m_column = FormPage::install(*m_scroll);

    FormSection *trash = addSection(u"dataImportTrash"_s, {});
    m_trashCard = new SettingsCard(u"Papierkorb"_s, u"trash"_s, trash);
    m_trashCard->setObjectName(u"trashLink"_s);
    trash->addRow(m_trashCard);
    // The stack is looked up at click time, and without one the click does nothing. The inner
    // function captures the dependencies pointer instead of the page, so building the pushed view
    // does not reach back into this object.
    connect(m_trashCard, &QPushButton::clicked, this, [this] {
        if (!m_context.stack)
            return;
        m_context.stack->push(u"Papierkorb"_s, [dependencies = m_context.dependencies](QWidget *host) {
            return new TrashView(dependencies->repository(), dependencies->trashSyncState(), {}, host);
        });
    });

    // Whether this section exists is settled once, here; without it m_backfillCard stays null,
    // which showState() checks on each pass.
    if (m_model->showsBackfill()) {
        FormSection *backfill = addSection(u"dataImportBackfill"_s, {});
        m_backfillCard = new SettingsCard(u"Alte Tierdaten ergänzen"_s, u"clock.badge.checkmark"_s, backfill);
        backfill->addRow(m_backfillCard);
        backfill->addFooter(DataImportPageModel::backfillFooter());
        connect(m_backfillCard, &QPushButton::clicked, this, [this] {
            if (!m_context.stack)
                return;
            m_context.stack->push(LegacyBackfillView::navigationTitle(),
                                  [dependencies = m_context.dependencies](QWidget *host) {
                                      return LegacyBackfillView::create(
                                          dependencies->repository(), dependencies->syncEngine(), host,
                                          &dependencies->legacyBackfillPlans());
                                  });
        });
    }

    FormSection *importData = addSection(u"dataImportOverview"_s, u"Importdaten"_s);
    m_overviewProgress = new QProgressBar(importData);
    // An empty range of 0 to 0 makes QProgressBar show a busy indicator, as the loading has no
    // measurable progress.
    m_overviewProgress->setRange(0, 0);
    m_overviewProgress->setTextVisible(false);
    importData->addRow(m_overviewProgress);
    // The rows get a container of their own so that showOverview() can empty its layout without
    // touching the progress bar or the footer of the same section.
    m_overviewRows = new QWidget(importData);
    m_overviewLayout = new QVBoxLayout(m_overviewRows);
    m_overviewLayout->setContentsMargins({});
    importData->addRow(m_overviewRows);
    importData->addFooter(DataImportPageModel::importDataFooter());

    // These widgets are created together or not at all. showBackups(), restoreButton() and
    // showRestoreProgress() each test one of the pointers and return early when the section was
    // left out.
    if (m_model->showsBackups()) {
        FormSection *backups = addSection(u"dataImportBackups"_s, u"Sicherungen der Importprüfung"_s);
        m_backupRows = new QWidget(backups);
        m_backupLayout = new QVBoxLayout(m_backupRows);
        m_backupLayout->setContentsMargins({});
        backups->addRow(m_backupRows);
        // Under the list, where the restore's progress was: the window built after a restore
        // says what it shows right where the user clicked, and nothing above moves for it.
        if (const std::optional<QString> restored = m_model->restoredNotice()) {
            m_restoredNotice = new InlineNotice(InlineNotice::Kind::Success, backups);
            m_restoredNotice->setObjectName(u"restoredNotice"_s);
            m_restoredNotice->setText(*restored);
            backups->addRow(m_restoredNotice);
        }
        m_restoreStatus = new QLabel(DataImportPageModel::restoringText(), backups);
        m_restoreStatus->setTextFormat(Qt::PlainText);
        backups->addRow(m_restoreStatus);
        m_restoreProgress = new QProgressBar(backups);
        m_restoreProgress->setObjectName(u"restoreProgress"_s);
        m_restoreProgress->setTextVisible(false);
        backups->addRow(m_restoreProgress);
        backups->addFooter(DataImportPageModel::backupsFooter());
        // Progress has its own signal and slot, so a step of the copy moves the bar without the
        // row rebuilding that showState() does.
        connect(m_model, &DataImportPageModel::restoreProgressChanged, this,
                &DataImportSettingsView::showRestoreProgress);
    }

    if (m_model->showsDatabase())
        addDatabaseBlock();

    m_warningSection = addSection(u"dataImportWarning"_s, {});
    m_warning = new StatusLine(QString(), u"exclamationmark.triangle"_s, StatusTone::Attention, m_warningSection);
    m_warningSection->addRow(m_warning);
    // The stretch takes up spare height below the last section, which keeps the sections together
    // at the top.
    m_column->addStretch(1);

    connect(m_model, &DataImportPageModel::changed, this, &DataImportSettingsView::showState);
    // Fills the page for the first time. It has to come after the sections are built, because
    // showState() uses the trash card, the overview widgets and the warning line without a null
    // check.
    showState();
}

// Defined here because the header only forward-declares the session type, and destroying the
// unique pointer needs the complete type.
DataImportSettingsView::~DataImportSettingsView() = default;

QString DataImportSettingsView::navigationTitle()
{
    return u"Daten & Import"_s;
}

// The object name is more than a label: section() finds the block by it, so names have to be
// unique on the page. The section's parent is the widget that carries the column layout, and
// sections appear in the order of the calls.
FormSection *DataImportSettingsView::addSection(const QString &name, const QString &header)
{
    auto *section = new FormSection(header, m_column->parentWidget());
    section->setObjectName(name);
    m_column->addWidget(section);
    return section;
}

void DataImportSettingsView::addDatabaseBlock()
{
    FormSection *database = addSection(u"dataImportDatabase"_s, u"Datenbank"_s);
    database->addRow(u"Geöffnet"_s, dataImportPlainLabel(m_model->openedLabel(), database));
    for (const StoreSelection target : m_model->switchTargets()) {
        auto *button = new QPushButton(SymbolIcon::icon(u"arrow.left.arrow.right"_s),
                                       DataImportPageModel::switchTitle(target), database);
        button->setAutoDefault(false);
        // switchButton() rebuilds this same name from the target's raw value, so the prefix has to
        // match in both places.
        button->setObjectName(u"switch-"_s + target.rawValue());
        // The handler holds the selection only; the session decides whether the switch may run.
        connect(button, &QPushButton::clicked, this, [this, target] { m_model->switchStore(target); });
        database->addRow(button);
    }
    database->addFooter(m_model->databaseFooter());
}

FormSection *DataImportSettingsView::section(const QString &name) const
{
    return findChild<FormSection *>(name);
}

QPushButton *DataImportSettingsView::switchButton(StoreSelection target) const
{
    return findChild<QPushButton *>(u"switch-"_s + target.rawValue());
}

// Searches the rows as they stand now, so a pointer obtained earlier should not be kept across a
// rebuild. The result is null when the section is missing or no button carries the id.
QPushButton *DataImportSettingsView::restoreButton(const QString &backupID) const
{
    if (!m_backupRows)
        return nullptr;
    for (QPushButton *button : m_backupRows->findChildren<QPushButton *>()) {
        if (button->property(dataImportBackupProperty.toUtf8().constData()).toString() == backupID)
            return button;
    }
    return nullptr;
}

void DataImportSettingsView::confirmRestore(const QString &backupID)
{
    // The answer arrives through a callback, and the page may have been destroyed by then. The
    // guarded pointer turns null in that case, and the id is captured by value so that it does not
    // depend on the row that was clicked.
    QPointer<DataImportSettingsView> page(this);
    MessageBox::askDestructive(this, DataImportPageModel::restoreTitle(), DataImportPageModel::restoreText(),
                               u"Wiederherstellen"_s, u"Abbrechen"_s, [page, backupID](bool confirmed) {
                                   if (!confirmed || !page)
                                       return;
                                   page->m_model->restore(backupID);
                               });
}

// Together with hideEvent() this tells the model whether the page is on display; the base class
// handles the event first in both.
void DataImportSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void DataImportSettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

// Brings the whole page in line with the model and can be called repeatedly, since rows are
// replaced rather than added to. Card summaries come first, then the rebuilt lists, then what
// depends on a running restore.
void DataImportSettingsView::showState()
{
    m_trashCard->label().setSummary(m_model->trashSummary());
    if (m_backfillCard)
        m_backfillCard->label().setSummary(m_model->legacySummary());
    showOverview();
    showBackups();
    // Runs after showBackups() because the scrolling it may do has to measure the new rows, not
    // the ones just discarded.
    showRestoreProgress();
    // Nothing else may start while a restore holds the store closed.
    const bool idle = !m_model->isRestoring();
    // The restore buttons are not handled in this block: showBackups() creates them anew with the
    // matching enabled state.
    m_trashCard->setEnabled(idle);
    if (m_backfillCard)
        m_backfillCard->setEnabled(idle);
    // A target can lack a button, as the buttons exist only if the database block was built, hence
    // the null check.
    for (const StoreSelection target : m_model->switchTargets()) {
        if (QPushButton *button = switchButton(target))
            button->setEnabled(idle);
    }
    const std::optional<QString> &message = m_model->message();
    // Without a message the line is given an empty text and its whole section is hidden, so no old
    // warning lingers and no empty block shows.
    m_warning->setStatus(message.value_or(QString()), u"exclamationmark.triangle"_s, StatusTone::Attention);
    m_warningSection->setVisible(message.has_value());
}

void DataImportSettingsView::showOverview()
{
    // The busy bar and the rows are shown in turn: one is visible exactly when the other is not.
    m_overviewProgress->setVisible(!m_model->overviewLoaded());
    m_overviewRows->setVisible(m_model->overviewLoaded());
    dataImportClearRows(*m_overviewLayout);
    if (m_model->showsNoImportData())
        dataImportAddRow(*m_overviewLayout,
                         dataImportSecondaryLabel(u"Keine Importdaten in dieser Datenbank."_s, m_overviewRows));
    for (const DataImportPageModel::Row &row : m_model->overviewRows()) {
        auto *line = new QWidget(m_overviewRows);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins({});
        layout->addWidget(dataImportPlainLabel(row.label, line), 0, Qt::AlignTop);
        QLabel *value = dataImportPlainLabel(row.value, line);
        // A value that wraps stays at the trailing edge.
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The stretch factor of 1 gives the value the width left over by the label, which has 0;
        // the right alignment then places the text at the edge.
        layout->addWidget(value, 1);
        dataImportAddRow(*m_overviewLayout, line);
    }
}

void DataImportSettingsView::showBackups()
{
    if (!m_backupLayout)
        return;
    dataImportClearRows(*m_backupLayout);
    // The error and the empty-list hint exclude each other, so a failed listing is not reported as
    // having no backups. The loop below runs in either case over whatever the model holds.
    if (const std::optional<QString> &error = m_model->backupsError())
        dataImportAddRow(*m_backupLayout, dataImportSecondaryLabel(*error, m_backupRows));
    else if (m_model->backups().isEmpty())
        dataImportAddRow(*m_backupLayout, dataImportSecondaryLabel(u"Noch keine Sicherung vorhanden."_s, m_backupRows));
    for (const StoreBackup::Backup &backup : m_model->backups()) {
        auto *line = new QWidget(m_backupRows);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins({});
        layout->addWidget(dataImportPlainLabel(DataImportPageModel::backupDateText(backup), line), 0,
                          Qt::AlignVCenter);
        QLabel *size = dataImportSecondaryLabel(DataImportPageModel::backupSizeText(backup), line);
        size->setFont(TextStyle::font(font(), TextStyle::Caption));
        layout->addWidget(size, 0, Qt::AlignVCenter);
        layout->addStretch(1);
        auto *restore = new QPushButton(u"Wiederherstellen"_s, line);
        restore->setAutoDefault(false);
        // Rows are also rebuilt during a restore, so the state is taken from the model here; a new
        // button would otherwise start out enabled.
        restore->setEnabled(!m_model->isRestoring());
        restore->setProperty(dataImportBackupProperty.toUtf8().constData(), backup.id);
        // The handler holds the id: a reload may replace the row before the answer comes.
        connect(restore, &QPushButton::clicked, this, [this, id = backup.id] { confirmRestore(id); });
        layout->addWidget(restore, 0, Qt::AlignVCenter);
        dataImportAddRow(*m_backupLayout, line);
    }
}

void DataImportSettingsView::showRestoreProgress()
{
    if (!m_restoreProgress)
        return;
    // Must be read before the visibility is set below: a restore counts as just started only while
    // the bar is still hidden. Later progress steps find the bar shown, so the page scrolls once
    // and does not pull the user back. isHidden() concerns the bar itself, not whether an
    // enclosing widget is hidden.
    const bool started = m_model->isRestoring() && m_restoreProgress->isHidden();
    // The last restore's result goes once the next one starts.
    if (m_restoredNotice && m_model->isRestoring())
        m_restoredNotice->hide();
    m_restoreStatus->setVisible(m_model->isRestoring());
    m_restoreProgress->setVisible(m_model->isRestoring());
    // Busy until the copy reports how far it is.
    const std::optional<double> &progress = m_model->restoreProgress();
    // The fraction is shown in thousandths: 0.375 becomes 375 of 1000, and the cast drops the
    // remainder, so 0.9996 shows as 999. Without a value the range collapses to 0 to 0, the busy
    // display.
    m_restoreProgress->setRange(0, progress ? 1000 : 0);
    if (progress)
        m_restoreProgress->setValue(int(*progress * 1000));
    if (started && isVisible()) {
        // Laid out now rather than a turn later, with the rows made anew, so that the progress
        // is known where it lies: under a long list of backups, below the window's edge.
        m_restoreProgress->parentWidget()->layout()->activate();
        // The layouts are activated from the inside out, the section's first and then the
        // column's, so that the column works with the section's new height.
        m_column->activate();
        QEvent request(QEvent::LayoutRequest);
        // sendEvent() delivers at once, unlike a posted event, so the scroll area updates its
        // scroll range before the next line relies on it. The event may live on the stack because
        // sendEvent() does not take ownership.
        QCoreApplication::sendEvent(m_scroll, &request);
        m_scroll->ensureWidgetVisible(m_restoreProgress, 0, 0);
    }
}

#include "moc_DataImportSettingsView.cpp"
