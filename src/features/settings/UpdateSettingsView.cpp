/*
 * Puts the update section, bound to the given updater, into a scrollable form page and supplies
 * the page's title.
 */
#include "features/settings/UpdateSettingsView.h"

#include "features/settings/UpdateSettingsSection.h"
#include "features/shared/forms/FormPage.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

UpdateSettingsView::UpdateSettingsView(AppUpdater &updater, QWidget *parent)
    : QScrollArea(parent)
{
    QVBoxLayout *page = FormPage::install(*this);
    m_section = new UpdateSettingsSection(updater);
    page->addWidget(m_section);
    // Keeps the section at the top when the page is taller.
    page->addStretch(1);
}

QString UpdateSettingsView::navigationTitle()
{
    return u"Aktualisierungen"_s;
}

#include "moc_UpdateSettingsView.cpp"
