/*
 * Words the German question asked before a card is moved to the trash. The message is built in
 * order: what goes along, how long it can be restored, then which parts below the card were
 * already in the trash on their own. One counting helper serves the first and last step, and its
 * callers pass the noun forms because the cases differ. Only pets and visits are mentioned as
 * going along, not the other counts.
 */
#include "domain/trash/DeletionPreview.h"

using namespace Qt::StringLiterals;

namespace {

QString counted(int count, const QString &one, const QString &many)
{
    // Only exactly 1 takes the singular; 0 would read "0 Tiere", so callers check for at least one
    // first.
    if (count == 1)
        return u"1 "_s + one;
    return QString::number(count) + u' ' + many;
}

} // namespace

std::optional<QString> DeletionPreview::includedText() const
{
    // Dative plural: "mit 2 Tieren".
    QStringList pieces;
    if (pets >= 1)
        pieces.append(counted(pets, u"Tier"_s, u"Tieren"_s));
    if (visits >= 1)
        pieces.append(counted(visits, u"Besuch"_s, u"Besuchen"_s));
    // Absent rather than a bare "mit ", so that the message can pick the sentence without an
    // insertion.
    if (pieces.isEmpty())
        return std::nullopt;
    return u"mit "_s + pieces.join(u" und "_s);
}

QString DeletionPreview::confirmationTitle() const
{
    return TrashTexts::kindWord(root) + u" „"_s + title + u"“ löschen?"_s;
}

QString DeletionPreview::confirmationMessage(bool hasServer) const
{
    const auto included = includedText();
    QString message = included ? u"Der Eintrag wird "_s + *included + u" in den Papierkorb gelegt."_s
                               : u"Der Eintrag wird in den Papierkorb gelegt."_s;
    if (hasServer) {
        message += u" Er verschwindet aus allen Listen und kann 7 Tage lang im Papierkorb (unten in "
                   u"der Seitenleiste oder unter Einstellungen → Daten & Import) wiederhergestellt "
                   u"werden; danach wird er endgültig gelöscht."_s;
    } else {
        message += u" Er verschwindet aus allen Listen und bleibt im Papierkorb (unten in der "
                   u"Seitenleiste oder unter Einstellungen → Daten & Import), bis er dort "
                   u"wiederhergestellt oder gelöscht wird."_s;
    }
    // Without a server no entry has a deadline of its own.
    const QString ownDeadline = hasServer ? u" – mit eigener Frist."_s : u"."_s;

    // One part takes a singular verb, two or three are listed by name, and none adds no sentence.
    const auto parts = separatelyDeleted.size();
    if (parts == 1) {
        message += u" „"_s + separatelyDeleted.first().name
            + u"“ wurde schon vorher gelöscht und bleibt ein eigener Eintrag im Papierkorb"_s
            + ownDeadline;
    } else if (parts == 2 || parts == 3) {
        QStringList leading;
        // Stops before the last name, which "und" joins: three parts read „A“, „B“ und „C“.
        for (qsizetype i = 0; i + 1 < parts; ++i)
            leading.append(u"„"_s + separatelyDeleted.at(i).name + u"“"_s);
        message += u" "_s + leading.join(u", "_s) + u" und „"_s + separatelyDeleted.last().name
            + u"“ wurden schon vorher gelöscht und bleiben eigene Einträge im Papierkorb"_s
            + ownDeadline;
    } else if (parts >= 4) {
        // Too many to name: count them by kind, nominative plural ("3 Tiere").
        int petParts = 0;
        int visitParts = 0;
        // Three pets and two visits give "3 Tiere und 2 Besuche dieser Karte".
        for (const DeletedPart &part : separatelyDeleted) {
            if (part.root == TrashRootType::Pet)
                ++petParts;
            else if (part.root == TrashRootType::Visit)
                ++visitParts;
        }
        QStringList pieces;
        if (petParts >= 1)
            pieces.append(counted(petParts, u"Tier"_s, u"Tiere"_s));
        if (visitParts >= 1)
            pieces.append(counted(visitParts, u"Besuch"_s, u"Besuche"_s));
        message += u" "_s + pieces.join(u" und "_s)
            + u" dieser Karte wurden schon vorher gelöscht und bleiben eigene Einträge im "
              u"Papierkorb"_s
            + ownDeadline;
    }
    return message;
}
