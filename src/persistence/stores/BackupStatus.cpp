/*
 * Turns a small JSON status file into a value or nothing. load() bounds the read first, then
 * requires "verified" to be true and "createdAt" to parse as an instant, while "target" may be
 * absent.
 */
#include "persistence/stores/BackupStatus.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/time/IsoInstant.h"
#include "persistence/stores/StoreLocator.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using namespace Qt::StringLiterals;

QString BackupStatus::filePath()
{
    return StoreLocator::productionFolderPath() + u'/' + folderName + u'/' + fileName;
}

std::optional<BackupStatus> BackupStatus::load(const QString &path)
{
    // A regular file only: opening a pipe or device could block or never end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > maxFileSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte beyond the limit, so a file that grew after the size check gives itself
    // away: 65537 bytes read means it is too large.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;

    try {
        const JsonObjectReader object = JsonObjectReader::parse(bytes);
        const JSONValue *verified = object.find(u"verified");
        // An absent member, a value that is no boolean and a plain false all count as not
        // verified.
        if (!verified || !verified->asBool().value_or(false))
            return std::nullopt;
        const JSONValue *createdAt = object.find(u"createdAt");
        // An absent or non-text createdAt gives a null pointer here, which becomes an empty
        // instant below and so ends in none.
        const QString *createdText = createdAt ? createdAt->asString() : nullptr;
        const std::optional<QDateTime> instant =
            createdText ? IsoInstant::parse(*createdText) : std::nullopt;
        if (!instant)
            return std::nullopt;
        const JSONValue *target = object.find(u"target");
        const QString *targetText = target ? target->asString() : nullptr;
        return BackupStatus{*instant, targetText ? *targetText : QString()};
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}
