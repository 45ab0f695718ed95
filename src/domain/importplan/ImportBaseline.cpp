#include "domain/importplan/ImportBaseline.h"

#include "base/text/UuidText.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every field is escaped, so a "|", "," or line feed inside a name, number or reason can never
// make two different baselines write the same text. Texts without these characters are written
// unchanged.
QString field(const QString &text)
{
    const auto special = [](QChar c) { return c == u'\\' || c == u'|' || c == u',' || c == u'\n'; };
    // Most texts hold none of them and are shared as they are instead of copied per character.
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special(c))
            escaped += u'\\';
        escaped += c == u'\n' ? QChar(u'n') : c;
    }
    return escaped;
}

QString field(const std::optional<QString> &text)
{
    return field(text.value_or(QString()));
}

/** The items in the order of their id texts; pointers are sorted, so no item is copied. */
template <typename T>
QList<const T *> sortedByIdText(const QList<T> &items)
{
    QList<const T *> sorted;
    sorted.reserve(items.size());
    for (const T &item : items)
        sorted.append(&item);
    std::sort(sorted.begin(), sorted.end(), [](const T *a, const T *b) { return uuidTextLess(a->id, b->id); });
    return sorted;
}

} // namespace

QString ImportBaseline::canonicalText() const
{
    QList<const KnownRecord *> known;
    known.reserve(records.size());
    for (const KnownRecord &record : records)
        known.append(&record);
    std::sort(known.begin(), known.end(),
              [](const KnownRecord *a, const KnownRecord *b) { return a->sourceKey < b->sourceKey; });

    // One text grown line by line; a line feed goes before every line but the first.
    QString text;
    const auto startLine = [&text] {
        if (!text.isEmpty())
            text += u'\n';
    };
    for (const KnownRecord *record : std::as_const(known)) {
        startLine();
        text += field(record->sourceKey) + u'|' + field(record->contentHash) + u'|'
            + enumRawValue(record->resolution) + u'|' + field(record->pendingChangeHash) + u'|'
            + field(record->deferReason);
    }
    for (const CRMClient *client : sortedByIdText(crmClients)) {
        startLine();
        text += u"client|"_s + uuidUpperText(client->id) + u'|' + field(client->displayName) + u'|';
        for (qsizetype i = 0; i < client->phoneNumbers.size(); ++i) {
            if (i > 0)
                text += u',';
            text += field(client->phoneNumbers[i]);
        }
    }
    for (const CRMPet *pet : sortedByIdText(crmPets)) {
        startLine();
        text += u"pet|"_s + uuidUpperText(pet->id) + u'|' + uuidUpperText(pet->clientID) + u'|' + field(pet->name)
            + u'|' + field(pet->species);
    }
    return text;
}

QString ImportBaseline::fingerprint() const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalText().toUtf8(), QCryptographicHash::Sha256).toHex());
}
