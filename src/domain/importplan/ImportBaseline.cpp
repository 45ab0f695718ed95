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
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += u"\\\\";
            break;
        case u'|':
            escaped += u"\\|";
            break;
        case u',':
            escaped += u"\\,";
            break;
        case u'\n':
            escaped += u"\\n";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString field(const std::optional<QString> &text)
{
    return field(text.value_or(QString()));
}

template <typename T>
QList<T> sortedByIdText(QList<T> items)
{
    std::sort(items.begin(), items.end(), [](const T &a, const T &b) {
        return uuidUpperText(a.id) < uuidUpperText(b.id);
    });
    return items;
}

} // namespace

QString ImportBaseline::canonicalText() const
{
    QStringList lines;
    QList<KnownRecord> known = records.values();
    std::sort(known.begin(), known.end(),
              [](const KnownRecord &a, const KnownRecord &b) { return a.sourceKey < b.sourceKey; });
    for (const KnownRecord &record : known) {
        lines.append(QStringList{field(record.sourceKey), field(record.contentHash),
                                 enumRawValue(record.resolution), field(record.pendingChangeHash),
                                 field(record.deferReason)}
                         .join(u'|'));
    }
    for (const CRMClient &client : sortedByIdText(crmClients)) {
        QStringList numbers;
        for (const QString &number : client.phoneNumbers)
            numbers.append(field(number));
        lines.append(u"client|"_s + uuidUpperText(client.id) + u'|' + field(client.displayName) + u'|'
                     + numbers.join(u','));
    }
    for (const CRMPet &pet : sortedByIdText(crmPets)) {
        lines.append(u"pet|"_s + uuidUpperText(pet.id) + u'|' + uuidUpperText(pet.clientID) + u'|'
                     + field(pet.name) + u'|' + field(pet.species));
    }
    return lines.join(u'\n');
}

QString ImportBaseline::fingerprint() const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalText().toUtf8(), QCryptographicHash::Sha256).toHex());
}
