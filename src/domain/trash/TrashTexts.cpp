/*
 * Assembles the German trash texts from lists of pieces that are joined at the end, with shared
 * helpers for quoting and for naming a card. The order of the owners passed in becomes the order
 * in which the user is told to restore them. Where there is nothing to say, the optional results
 * are absent instead of empty.
 */
#include "domain/trash/TrashTexts.h"

#include "domain/values/DisplayText.h"

using namespace Qt::StringLiterals;

namespace {

QString trashTextsQuoted(const QString &name)
{
    return u"„"_s + name + u"“"_s;
}

QString kindAndName(const TrashTexts::Card &card)
{
    return TrashTexts::kindWord(card.root) + u' ' + trashTextsQuoted(card.name);
}

std::optional<QString> withPieces(const QStringList &pieces)
{
    if (pieces.isEmpty())
        return std::nullopt;
    return u"mit "_s + pieces.join(u" und "_s);
}

} // namespace

QString TrashTexts::restorable(bool hasServer)
{
    return hasServer ? u"7 Tage wiederherstellbar"_s : u"ohne Frist wiederherstellbar"_s;
}

QString TrashTexts::kindWord(TrashRootType root)
{
    // There is no default, so a compiler can warn when a kind is added; the return after the
    // switch serves only values outside the enum.
    switch (root) {
    case TrashRootType::Client:
        return u"Kunde"_s;
    case TrashRootType::Pet:
        return u"Tier"_s;
    case TrashRootType::Visit:
        return u"Besuch"_s;
    }
    return {};
}

std::optional<QString> TrashTexts::included(const QStringList &petNames, int visits)
{
    QStringList pieces;
    if (petNames.size() == 1) {
        // The placeholder is compared as text, since "mit Ohne Namen" would not read as a
        // sentence.
        pieces.append(petNames.first() == DisplayText::unnamed() ? u"1 Tier"_s : petNames.first());
    } else if (petNames.size() > 1) {
        QStringList list;
        qsizetype unnamedCount = 0;
        // Unnamed pets are gathered into one item at the end: Bello and two unnamed pets give "3
        // Tieren (Bello, 2 ohne Namen)".
        for (const QString &name : petNames) {
            if (name == DisplayText::unnamed())
                ++unnamedCount;
            else
                list.append(name);
        }
        if (unnamedCount == 1)
            list.append(u"1 ohne Namen"_s);
        else if (unnamedCount > 1)
            list.append(QString::number(unnamedCount) + u" ohne Namen"_s);
        pieces.append(QString::number(petNames.size()) + u" Tieren ("_s + list.join(u", "_s) + u')');
    }
    if (visits == 1)
        pieces.append(u"1 Besuch"_s);
    else if (visits > 1)
        pieces.append(QString::number(visits) + u" Besuchen"_s);
    return withPieces(pieces);
}

std::optional<QString> TrashTexts::ownerHint(const QList<Card> &owners)
{
    if (owners.isEmpty())
        return std::nullopt;
    QStringList named;
    QStringList restoreFirst;
    for (const Card &owner : owners) {
        named.append(kindAndName(owner));
        // Accusative with article; any owner other than a client is worded as a pet.
        restoreFirst.append(owner.root == TrashRootType::Client ? u"den Kunden"_s : u"das Tier"_s);
    }
    return named.join(u" und "_s) + (owners.size() == 1 ? u" liegt"_s : u" liegen"_s)
        + u" ebenfalls im Papierkorb – zuerst "_s + restoreFirst.join(u", dann "_s)
        + u" wiederherstellen"_s;
}

QString TrashTexts::restoreRefusal(const QString &name, const QList<Card> &owners)
{
    const QString n = trashTextsQuoted(name);
    // With no owner to name, the refusal still says that another card comes first.
    if (owners.isEmpty())
        return n + u" gehört zu einer anderen gelöschten Karte – bitte zuerst diese wiederherstellen."_s;
    if (owners.size() == 1) {
        const Card &owner = owners.first();
        return n + u" gehört zu "_s + kindAndName(owner)
            + (owner.root == TrashRootType::Client ? u", der"_s : u", das"_s)
            + u" ebenfalls im Papierkorb liegt. Bitte zuerst "_s + trashTextsQuoted(owner.name)
            + u" wiederherstellen – danach kann "_s + n + u" wiederhergestellt werden."_s;
    }
    QStringList innermostFirst;
    QStringList outermostFirst;
    // Belonging reads from the inside out, restoring from the outside in. Client Meier and pet
    // Bello give "Tier „Bello“ von Kunde „Meier“", then "„Meier“ und danach „Bello“". The word
    // "beide" below fits two owners, as a visit has with its pet and client.
    for (const Card &owner : owners) {
        innermostFirst.prepend(kindAndName(owner));
        outermostFirst.append(trashTextsQuoted(owner.name));
    }
    return n + u" gehört zu "_s + innermostFirst.join(u" von "_s)
        + u", die beide ebenfalls im Papierkorb liegen. Bitte zuerst "_s
        + outermostFirst.join(u" und danach "_s) + u" wiederherstellen – dann kann "_s + n
        + u" wiederhergestellt werden."_s;
}
