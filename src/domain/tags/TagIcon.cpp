/*
 * Holds the symbols a flag may carry together with their German labels, in one table that both
 * lookups read. The choices and their labels therefore cannot drift apart.
 */
#include "domain/tags/TagIcon.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The order here is the order of choices(). Names are compared exactly, including case and dots.
constexpr std::pair<const char16_t *, const char16_t *> icons[] = {
    {u"flag", u"Flagge"},
    {u"exclamationmark.triangle", u"Warnung"},
    {u"exclamationmark.octagon", u"Stopp"},
    {u"phone.badge.waveform", u"Telefon"},
    {u"scissors", u"Schere"},
    {u"pawprint", u"Pfote"},
    {u"heart", u"Herz"},
    {u"cross.case", u"Gesundheit"},
    {u"hand.raised", u"Vorsicht"},
    {u"calendar.badge.exclamationmark", u"Termine"},
    {u"eurosign.circle", u"Zahlung"},
    {u"info.circle", u"Info"},
    {u"star", u"Stern"},
    {u"clock", u"Zeit"},
};

} // namespace

QStringList TagIcon::choices()
{
    QStringList names;
    for (const auto &[symbol, label] : icons)
        names.append(QString::fromUtf16(symbol));
    return names;
}

QString TagIcon::label(const QString &symbol)
{
    for (const auto &[name, label] : icons) {
        // The view compares in place, without building a string for each entry.
        if (symbol == QStringView(name))
            return QString::fromUtf16(label);
    }
    return symbol;
}
