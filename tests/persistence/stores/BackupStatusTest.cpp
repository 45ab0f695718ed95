/*
 * Checks how BackupStatus reads the status file of a backup: a verified backup with a usable time
 * gives a status, and anything else gives none. loadText writes each sample to a file of its own
 * and loads it again, so the cases are plain JSON texts.
 */
#include "persistence/stores/BackupStatus.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<BackupStatus> loadText(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(BackupStatus::fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return std::nullopt;
    // Closed first, because QFile buffers what it writes and load is given only the path.
    file.close();
    return BackupStatus::load(path);
}

TEST(BackupStatus, ReadsAVerifiedBackup)
{
    const QDateTime created(QDate(2025, 3, 14), QTime(8, 30, 5), QTimeZone::utc());
    // The second time is the same instant, 09:30:05 less one hour being 08:30:05 UTC. A target
    // that is no string counts as absent, and unknown keys are ignored.
    const struct
    {
        QByteArray text;
        BackupStatus expected;
    } cases[]{
        {R"({"verified": true, "createdAt": "2025-03-14T08:30:05Z"})", {created, {}}},
        {R"({"verified": true, "createdAt": "2025-03-14T09:30:05+01:00", "target": "NAS"})",
         {created, u"NAS"_s}},
        {R"({"verified": true, "createdAt": "2025-03-14T08:30:05Z", "target": 7, "x": [1]})",
         {created, {}}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(loadText(row.text), row.expected) << row.text.constData();
}

TEST(BackupStatus, AnyDefectGivesNoStatus)
{
    // Among them are near misses of a valid text: 1 or a string for true, fractions of a second,
    // no zone, a day that does not exist, text after the object.
    const QByteArray defects[]{
        "",
        "kein JSON",
        R"([{"verified": true, "createdAt": "2025-03-14T08:30:05Z"}])",
        R"({"createdAt": "2025-03-14T08:30:05Z"})",
        R"({"verified": false, "createdAt": "2025-03-14T08:30:05Z"})",
        R"({"verified": "true", "createdAt": "2025-03-14T08:30:05Z"})",
        R"({"verified": 1, "createdAt": "2025-03-14T08:30:05Z"})",
        R"({"verified": true})",
        R"({"verified": true, "createdAt": 1741941005})",
        R"({"verified": true, "createdAt": "2025-03-14T08:30:05.250Z"})",
        R"({"verified": true, "createdAt": "2025-03-14T08:30:05"})",
        R"({"verified": true, "createdAt": "2025-03-14 08:30:05Z"})",
        R"({"verified": true, "createdAt": "2025-02-30T08:30:05Z"})",
        R"({"verified": true, "createdAt": "2025-03-14T08:30:05Z"} x)",
        // Valid, but far larger than the tool's file.
        R"({"verified": true, "createdAt": "2025-03-14T08:30:05Z", "pad": ")"
            + QByteArray(BackupStatus::maxFileSize, 'x') + R"("})",
    };
    for (const QByteArray &text : defects)
        EXPECT_EQ(loadText(text), std::nullopt) << text.left(80).constData();
}

TEST(BackupStatus, NoFileGivesNoStatus)
{
    QTemporaryDir dir;
    EXPECT_EQ(BackupStatus::load(dir.filePath(u"fehlt.json"_s)), std::nullopt);
    // A folder in place of the file.
    EXPECT_EQ(BackupStatus::load(dir.path()), std::nullopt);
}

} // namespace
