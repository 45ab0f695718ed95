/*
 * Gives each dispute kind its German title and its raw text, and turns raw text back into a kind.
 * The titles sit in a switch here, while the raw texts are listed in the EnumTexts table beside
 * the enum. A new kind therefore needs an entry in both places.
 */
#include "domain/importplan/ImportDispute.h"

using namespace Qt::StringLiterals;

QString ImportDispute::germanTitle(Kind kind)
{
    switch (kind) {
    case Kind::SourceSpecies:
        return u"Tierart dieser Quelle"_s;
    case Kind::OwnerPhoneSwap:
        return u"Besitzer und Telefon vertauscht"_s;
    case Kind::OwnerMerge:
        return u"Gleiche Telefonnummer, verschiedene Namen"_s;
    case Kind::OwnerSameName:
        return u"Gleicher Name, verschiedene Telefonnummern"_s;
    case Kind::OwnerNameOnly:
        return u"Besitzer ohne Telefonnummer"_s;
    case Kind::OwnerPhoneOnly:
        return u"Telefonnummer ohne Besitzernamen"_s;
    case Kind::OwnerMissing:
        return u"Weder Besitzer noch Telefon"_s;
    case Kind::PetMerge:
        return u"Gleiches Tier? Widersprüchliche Angaben"_s;
    case Kind::PetUnnamed:
        return u"Tier ohne Namen"_s;
    case Kind::Amount:
        return u"Betrag unklar"_s;
    case Kind::Tip:
        return u"Trinkgeld unklar"_s;
    case Kind::Status:
        return u"Absage unklar"_s;
    case Kind::VisitUnclear:
        return u"Besuch unklar (kein Betrag, keine Leistung)"_s;
    case Kind::PetSpeciesLink:
        return u"Vorhandenes Tier mit unbekannter Art"_s;
    }
    // Reached only by a value outside the listed kinds. With no default label in the switch, a
    // compiler can still warn about a kind that has no title.
    return {};
}

QString ImportDispute::rawValue(Kind kind)
{
    return enumRawValue(kind);
}

std::optional<ImportDispute::Kind> ImportDispute::kindFromRawValue(const QString &text)
{
    return enumFromRawValue<Kind>(text);
}

QList<ImportDispute::Kind> ImportDispute::allKinds()
{
    QList<Kind> kinds;
    // The order comes from the table, so its rows must stay in declaration order; a kind without a
    // row is missing here.
    for (const auto &[kind, raw] : EnumTexts<Kind>::table)
        kinds.append(kind);
    return kinds;
}
