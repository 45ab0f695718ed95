/*
 * Builds the update rows and keeps them in step with the updater. Version, channel and lock notice
 * are set once in the constructor, while the switch, the last check and the button are refreshed
 * by showState(). Clicks go to the updater and its signals lead back to showState(), so the
 * updater holds the state and the widgets mirror it.
 */
#include "features/settings/UpdateSettingsSection.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/update/AppUpdater.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *updateSectionValue(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Without this Qt guesses the format and could read a value as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *updateSectionLockNotice(QWidget *parent)
{
    auto *notice = new QWidget(parent);
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins({});
    auto *symbol = new SymbolLabel(u"lock"_s, notice);
    symbol->setColor(SystemColor::secondary(parent->palette()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto *text = new QLabel(UpdateSettingsSection::lockText(), notice);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::PlaceholderText);
    // The stretch gives the text the width left beside the symbol, and it wraps within that.
    row->addWidget(text, 1);
    return notice;
}

} // namespace

UpdateSettingsSection::UpdateSettingsSection(AppUpdater &updater, QWidget *parent)
    : QWidget(parent), m_updater(updater)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    const std::optional<UpdateChannel> channel = updater.channel();
    // Without a channel the layout stays empty, the row pointers stay null and no signal is
    // connected, so showState(), which uses the rows unchecked, is never reached.
    if (!channel)
        return;
    auto *section = new FormSection(u"Aktualisierungen"_s, this);
    m_installed = updateSectionValue(section);
    m_installed->setText(updater.installedVersion());
    section->addRow(u"Installierte Version"_s, m_installed);
    m_channel = updateSectionValue(section);
    m_channel->setText(channelText(*channel));
    section->addRow(u"Update-Kanal"_s, m_channel);
    // Decided once: showState() does not touch the notice, so it neither appears nor goes away
    // while the section exists.
    if (!updater.isChannelConfigured()) {
        m_lock = updateSectionLockNotice(section);
        section->addRow(m_lock);
    }
    m_automatic = new QCheckBox(u"Automatisch nach Updates suchen (täglich)"_s, section);
    section->addRow(m_automatic);
    m_lastCheck = updateSectionValue(section);
    section->addRow(u"Zuletzt gesucht"_s, m_lastCheck);
    m_check = new QPushButton(u"Nach Updates suchen …"_s, section);
    // In a dialog Enter can press an auto-default button; a check should start only when this
    // button is meant.
    m_check->setAutoDefault(false);
    section->addRow(m_check);
    section->addFooter(footer());
    layout->addWidget(section);

    // clicked comes from the user's action and not from setChecked(), so the refresh in
    // showState() does not write the setting back to the updater, as it would with toggled.
    connect(m_automatic, &QCheckBox::clicked, this, [this](bool on) {
        m_updater.setAutomaticChecks(on);
        // The machinery may keep the old setting without a change to announce.
        showState();
    });
    connect(m_check, &QPushButton::clicked, &updater, &AppUpdater::checkForUpdates);
    // The signals share one member pointer type, so a single loop can tie them to the same full
    // refresh.
    for (const auto signal : {&AppUpdater::isRunningChanged, &AppUpdater::canCheckForUpdatesChanged,
                              &AppUpdater::lastCheckChanged, &AppUpdater::automaticChecksChanged})
        connect(&updater, signal, this, &UpdateSettingsSection::showState);
    // Until this call the switch, the date and the button hold nothing from the updater.
    showState();
}

QString UpdateSettingsSection::channelText(UpdateChannel channel)
{
    return channel == UpdateChannel::Test ? u"TEST (nur Testversionen)"_s : u"Produktiv"_s;
}

QString UpdateSettingsSection::lockText()
{
    return u"Update-Kanal noch nicht eingerichtet – Aktualisierungen sind in dieser Version "
           u"abgeschaltet."_s;
}

QString UpdateSettingsSection::footer()
{
    return u"Neue Versionen werden signiert über eine gesicherte Verbindung geladen und erst nach "
           u"Ihrer Bestätigung installiert. Kundendaten, Gerätezugang und Warteschlange bleiben "
           u"dabei erhalten."_s;
}

// Copies the updater's present state into the rows, and needs them to exist. Running it twice does
// no harm, as it only reads from the updater.
void UpdateSettingsSection::showState()
{
    m_automatic->setChecked(m_updater.automaticChecks());
    // The tick and the enabled state are independent: with automatic checks on and the updater not
    // running, the box is ticked but greyed out.
    m_automatic->setEnabled(m_updater.isRunning());
    const std::optional<QDateTime> lastCheck = m_updater.lastCheck();
    m_lastCheck->setText(lastCheck ? TimestampFormatting::display(*lastCheck) : u"noch nicht"_s);
    m_check->setEnabled(m_updater.canCheckForUpdates());
}

#include "moc_UpdateSettingsSection.cpp"
