/*
 * Puts the text-input section, working on the given defaults, into a scrollable form page and
 * supplies the page's title.
 */
#include "features/settings/TextInputSettingsView.h"

#include "features/shared/forms/FormPage.h"
#include "features/shared/text/TextInputSettingsSection.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

TextInputSettingsView::TextInputSettingsView(UserDefaults &defaults, QWidget *parent)
    : QScrollArea(parent)
{
    QVBoxLayout *page = FormPage::install(*this);
    m_section = new TextInputSettingsSection(defaults);
    page->addWidget(m_section);
    // Takes up the spare height, so the section stays at the top.
    page->addStretch(1);
}

QString TextInputSettingsView::navigationTitle()
{
    return u"Texteingabe"_s;
}

#include "moc_TextInputSettingsView.cpp"
