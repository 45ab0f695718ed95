#pragma once

#include "base/time/CalendarDate.h"
#include "domain/lists/ListKind.h"
#include "domain/pets/SpeciesFilter.h"
#include "domain/tags/TagScope.h"

#include <QtCore/QString>

struct PeriodSelection;
class TagKind;

/** The texts the filter bar, its menus and its chips share. */
class FilterBarTexts
{
public:
    FilterBarTexts() = delete;

    /** The scope whose tags the list filters by. */
    static TagScope tagScope(ListKind kind);
    /** "Alle", "Hunde", "Katzen", "Unbekannt / Sonstige". */
    static QString speciesTitle(SpeciesFilter species);
    /** The period label; on the client and pet lists after "Besuch im Zeitraum: ". */
    static QString periodTitle(ListKind kind, const PeriodSelection &period, CalendarDate today);
    /** "Nicht angegeben" for "none", otherwise the method's label. */
    static QString paymentTitle(const QString &raw);
    /** "1 Kunde", "0 Tiere", "1234 Besuche". */
    static QString resultText(ListKind kind, int count);
    /** In the count's place while the list's data is being read. */
    static QString loadingText();

    /** "Gruppen", "Flags", "Farben", "Sonstige": the tag menu's word. */
    static QString tagMenuWord(const TagKind &kind);
    /** "folder", "flag", "paintpalette", "questionmark.square.dashed". */
    static QString tagMenuSymbol(const TagKind &kind);
    /** "Keine Flags für Tier-Karten". */
    static QString tagMenuEmptyText(ListKind list, const TagKind &kind);
};
