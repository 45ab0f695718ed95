/*
 * Looks up German texts for reason and rejection codes and compares them row by row. Both
 * functions know whole codes as well as prefixes, and hand an unrecognised code back unchanged.
 * Rejections also draw on state labels and reason texts, so a change to those wordings shows up
 * here too.
 */
#include "domain/intake/IntakeTexts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IntakeTexts, ReasonsInGermanAndUnknownCodesUnchanged)
{
    // A whole code wins over its prefix: invalid_times has a sentence of its own, while
    // invalid_phone falls to the prefix invalid_ and shows the rest, phone. An empty rest is
    // allowed, and a different case or a trailing space makes a code unknown.
    const std::pair<QString, QString> rows[] = {
        {u"new_client"_s, u"Neuer Kunde angelegt"_s},
        {u"name_only"_s, u"Nur der Name passt – bitte Kunden wählen"_s},
        {u"changed"_s, u"Termin im Kalender geändert"_s},
        {u"invalid_times"_s, u"Zeiten der Buchung ungültig"_s},
        {u"invalid_phone"_s, u"Wert nicht übernehmbar (phone)"_s},
        {u"invalid_"_s, u"Wert nicht übernehmbar ()"_s},
        {u"source_status_cancelled"_s, u"Im Kalender: cancelled"_s},
        {u"animal_name_privat"_s, u"Im Kalender als privat gekennzeichnet"_s},
        {u"privat"_s, u"Unklar, ob privat – bitte prüfen"_s},
        {u"private_unclear"_s, u"Unklar, ob privat – bitte prüfen"_s},
        {u"Changed"_s, u"Changed"_s},
        {u"changed "_s, u"changed "_s},
        {u"<b>new</b>"_s, u"<b>new</b>"_s},
        {QString(), QString()},
    };
    for (const auto &[code, text] : rows)
        EXPECT_EQ(IntakeTexts::reason(code), text) << code.toStdString();
}

TEST(IntakeTexts, RejectionsInGermanWithStatesAndReasonsAsFallback)
{
    // After state_ the rest is read as an intake state, so needs_match gives its label and
    // archived the text for an unknown state.
    const std::pair<QString, QString> rows[] = {
        {u"client_missing"_s, u"Kunde nicht gefunden"_s},
        {u"validation_failed"_s, u"Ein Wert ist ungültig"_s},
        {u"state_needs_match"_s, u"Nicht möglich im Zustand „Zuordnung wählen“"_s},
        {u"state_archived"_s, u"Nicht möglich im Zustand „Unbekannter Zustand (archived)“"_s},
        {u"state_"_s, u"Nicht möglich im Zustand „Unbekannter Zustand ()“"_s},
        {u"no_salon_visit"_s, u"Kein Salonbesuch"_s},
        {u"invalid_email"_s, u"Wert nicht übernehmbar (email)"_s},
        {u"quota_exceeded"_s, u"quota_exceeded"_s},
    };
    for (const auto &[code, text] : rows)
        EXPECT_EQ(IntakeTexts::rejection(code), text) << code.toStdString();
}
