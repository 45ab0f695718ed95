/*
 * Builds a page with one exclusive row of segments for the appearance mode and keeps it in step
 * with the stored setting. A click runs choose, which stores the mode and applies the palette. A
 * change of the stored value comes back through the defaults' changed signal to showStored, which
 * only moves the selection. Both directions meet in the button ids, which are the integer values
 * of the modes.
 */
#include "features/settings/AppearanceSettingsView.h"

#include "features/settings/AppearanceSettings.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/SegmentButton.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

AppearanceSettingsView::AppearanceSettingsView(UserDefaults &defaults, QWidget *parent)
    : QScrollArea(parent), m_defaults(defaults), m_segments(new QButtonGroup(this))
{
    QVBoxLayout *page = FormPage::install(*this);
    auto *section = new FormSection(u"Darstellung"_s);
    auto *choice = new QWidget(section);
    choice->setAccessibleName(u"Erscheinungsbild"_s);
    auto *segments = new QHBoxLayout(choice);
    segments->setContentsMargins({});
    segments->setSpacing(0);
    for (const AppearanceMode mode : AppearanceSettings::modes()) {
        auto *segment = new SegmentButton(choice);
        segment->setText(AppearanceSettings::title(mode));
        segment->setFocusPolicy(Qt::StrongFocus);
        m_segments->addButton(segment, int(mode));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    m_segments->setExclusive(true);
    section->addRow(u"Erscheinungsbild"_s, choice);
    section->addFooter(footer());
    page->addWidget(section);
    page->addStretch(1);

    showStored();
    connect(m_segments, &QButtonGroup::idClicked, this,
            [this](int id) { choose(static_cast<AppearanceMode>(id)); });
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == UserDefaults::appearanceMode.name)
            showStored();
    });
}

QString AppearanceSettingsView::navigationTitle()
{
    return u"Darstellung"_s;
}

QString AppearanceSettingsView::footer()
{
    return u"Gilt nur für dieses Gerät. System folgt der Arbeitsumgebung beim Start."_s;
}

QAbstractButton *AppearanceSettingsView::segment(AppearanceMode mode) const
{
    return m_segments->button(int(mode));
}

void AppearanceSettingsView::showStored()
{
    // setChecked does not emit idClicked, so showing the stored mode never leads back into choose.
    // If no segment has the mode's id, the selection stays as it was.
    if (QAbstractButton *stored = segment(AppearanceSettings::mode(m_defaults)))
        stored->setChecked(true);
}

void AppearanceSettingsView::choose(AppearanceMode mode)
{
    // A click on the segment already checked also emits idClicked; nothing is written or applied
    // again then.
    if (mode == AppearanceSettings::mode(m_defaults))
        return;
    m_defaults.setValue(UserDefaults::appearanceMode, mode);
    // Applied here because the handler of the defaults' changed signal does not touch the palette.
    AppearanceSettings::applyUnlessTestHost(mode);
}

#include "moc_AppearanceSettingsView.cpp"
