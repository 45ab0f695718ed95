#include "app/SettingsPage.h"

#include "app/MainSplitModel.h"
#include "domain/navigation/SidebarSection.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/TagManagementView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FormSection.h"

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

QWidget *SettingsPage::overview()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    column->addWidget(settingsPageTitle(SidebarSection(SidebarSection::Settings).title(), page));

    auto *section = new FormSection({}, page);
    m_organisationEntry = new QPushButton(SymbolIcon::icon(u"tag"), u"Organisation"_s, section);
    m_organisationEntry->setFlat(true);
    m_organisationEntry->setStyleSheet(u"text-align: left; padding: 6px;"_s);
    m_organisationEntry->setAutoDefault(false);
    connect(m_organisationEntry, &QPushButton::clicked, this, &SettingsPage::openOrganisation);
    // A chevron at the trailing edge says the entry opens a page.
    auto *entryLine = new QHBoxLayout(m_organisationEntry);
    entryLine->setContentsMargins(0, 0, 8, 0);
    entryLine->addStretch(1);
    auto *chevron = new SymbolLabel(u"chevron.forward"_s, m_organisationEntry);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    entryLine->addWidget(chevron);
    section->addRow(m_organisationEntry);
    column->addWidget(section);
    column->addStretch(1);
    return page;
}

QWidget *SettingsPage::organisationFrame()
{
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 8, 20, 0);
    bar->setSpacing(12);
    m_back = new QPushButton(SymbolIcon::icon(u"chevron.left"),
                             SidebarSection(SidebarSection::Settings).title(), frame);
    m_back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    m_back->setAutoDefault(false);
    connect(m_back, &QPushButton::clicked, this, &SettingsPage::showOverview);
    bar->addWidget(m_back);
    bar->addWidget(settingsPageTitle(u"Organisation"_s, frame));
    bar->addStretch(1);
    column->addLayout(bar);

    const AppDependencies &dependencies = *m_model.dependencies();
    m_organisation = new TagManagementView(dependencies.repository(), &m_model.listState(),
                                           dependencies.organisationSyncState(), frame);
    column->addWidget(m_organisation, 1);
    return frame;
}

void SettingsPage::openOrganisation()
{
    if (!m_organisationFrame)
        addWidget(m_organisationFrame = organisationFrame());
    setCurrentWidget(m_organisationFrame);
}

void SettingsPage::showOverview()
{
    setCurrentIndex(0);
    m_organisationEntry->setFocus();
}
