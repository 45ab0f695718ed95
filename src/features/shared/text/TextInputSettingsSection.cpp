/*
 * Builds the settings card and keeps its switches in step with the stored defaults in both
 * directions. A toggled switch writes its key, and a change signal from the defaults makes
 * showStored read all three values again. The footnotes below tell the user what the switches
 * cover.
 */
#include "features/shared/text/TextInputSettingsSection.h"

#include "platform/UserDefaults.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The handler keeps references to both the defaults and the key, so the key must outlive the
// connection; the callers pass members of UserDefaults. With the defaults as context, the
// connection ends when they are destroyed.
QCheckBox *addSwitch(QVBoxLayout *layout, const QString &title, UserDefaults &defaults,
                     const DefaultsKey<bool> &key)
{
    auto *toggle = new QCheckBox(title);
    layout->addWidget(toggle);
    QObject::connect(toggle, &QCheckBox::toggled, &defaults,
                     [&defaults, &key](bool on) { defaults.setValue(key, on); });
    return toggle;
}

QLabel *footnote(const QString &text)
{
    auto *label = new QLabel(text);
    // Stops the label from guessing whether the text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A palette role rather than a fixed colour, so the dimmed text follows theme changes.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

TextInputSettingsSection::TextInputSettingsSection(UserDefaults &defaults, QWidget *parent)
    : QGroupBox(u"Texteingabe"_s, parent)
    , m_defaults(defaults)
{
    auto *layout = new QVBoxLayout(this);
    m_spellChecking = addSwitch(layout, u"Rechtschreibprüfung"_s, defaults, UserDefaults::spellChecking);
    m_autoCorrection = addSwitch(layout, u"Automatische Korrektur"_s, defaults,
                                 UserDefaults::autoCorrection);
    m_autoCapitalization = addSwitch(layout, u"Automatische Großschreibung"_s, defaults,
                                     UserDefaults::autoCapitalization);

    // A nested layout gives the footnotes their own tighter spacing without moving the switches
    // closer together.
    auto *footer = new QVBoxLayout;
    footer->setSpacing(4);
    footer->addWidget(footnote(
        u"Gilt für Notizen und freie Texte (Kunden-, Tier- und Besuchsnotiz, Verhalten, eigene "
        u"Abschnitte, Bemerkungen). Geprüft wird nur mit dem installierten Hunspell-Wörterbuch "
        u"für Deutsch – keine KI, kein Internetdienst."_s));
    footer->addWidget(footnote(u"Telefonnummern, E-Mail-Adressen, Namen, Rassen, Beträge und "
                               u"andere feste Werte werden nie automatisch verändert."_s));
    footer->addWidget(footnote(u"Automatische Korrektur und Großschreibung bietet Linux in "
                               u"Notizen nicht an; die beiden Einstellungen werden nur "
                               u"gespeichert."_s));
    // The footnote labels have no parent until this call, which hands them to the group box.
    layout->addLayout(footer);

    // Needs all three switches to exist. A new check box is off, so a stored true toggles it and
    // writes the same true back.
    showStored();
    // Picks up values changed elsewhere while the card is open.
    connect(&defaults, &UserDefaults::changed, this, &TextInputSettingsSection::showStored);
}

// Setting a switch to the state it already has emits nothing, which keeps writing and reading back
// from going round in a loop.
void TextInputSettingsSection::showStored()
{
    // setChecked signals only on a change, and the stored value then equals it.
    m_spellChecking->setChecked(m_defaults.value(UserDefaults::spellChecking));
    m_autoCorrection->setChecked(m_defaults.value(UserDefaults::autoCorrection));
    m_autoCapitalization->setChecked(m_defaults.value(UserDefaults::autoCapitalization));
}

#include "moc_TextInputSettingsSection.cpp"
