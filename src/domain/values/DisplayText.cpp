/*
 * Builds display labels from stored values without changing those values. The blank test sits in
 * the client name method, which the pet name and through it the pet identity pass through, so they
 * share one placeholder. The trash texts compare names with that same placeholder, so it must stay
 * one fixed text.
 */
#include "domain/values/DisplayText.h"

#include "base/text/UuidText.h"
#include "domain/values/SearchNormalizer.h"
#include "domain/values/TextInput.h"

#include <QtCore/QHash>
#include <QtCore/QStringTokenizer>

using namespace Qt::StringLiterals;

QString DisplayText::unnamed()
{
    return u"Ohne Namen"_s;
}

QString DisplayText::clientName(const QString &name)
{
    return TextInput::isBlank(name) ? unnamed() : name;
}

QString DisplayText::petName(const std::optional<QString> &name)
{
    return clientName(name.value_or(QString()));
}

QString DisplayText::petIdentity(const std::optional<QString> &name,
                                 const std::optional<QString> &breed, const PetSpecies &species)
{
    const auto trimmedBreed = TextInput::optional(breed.value_or(QString()));
    return petName(name) + separator + trimmedBreed.value_or(species.germanLabel());
}

QString DisplayText::petKind(const PetSpecies &species, const PetSex &sex)
{
    if (sex == PetSexValue::Unknown)
        return species.germanLabel();
    return species.germanLabel() + separator + sex.germanLabel();
}

QSet<QUuid> DisplayText::ambiguousIDs(const QList<std::pair<QUuid, QString>> &entries)
{
    QHash<QString, QList<QUuid>> byLabel;
    // Grouping by the normalized label finds look-alikes in one pass instead of comparing each
    // pair.
    for (const auto &[id, label] : entries)
        byLabel[SearchNormalizer::normalForm(label)].append(id);

    QSet<QUuid> result;
    for (const QList<QUuid> &ids : std::as_const(byLabel)) {
        // The size counts entries, not distinct ids: one id listed twice under the same label is
        // reported too.
        if (ids.size() > 1)
            result.unite(QSet<QUuid>(ids.cbegin(), ids.cend()));
    }
    return result;
}

QString DisplayText::oneLine(const QString &text)
{
    QStringList lines;
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        // "Baden", an empty line and " Schneiden " give "Baden · Schneiden"; a text of blank lines
        // gives an empty result.
        if (const QStringView trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed.toString());
    }
    return lines.join(separator);
}

QString DisplayText::idReference(const QUuid &id)
{
    return u"Nr. "_s + uuidUpperText(id).left(4);
}
