/*
 * Maps an import phase, the export's source info and an optional progress share to the content of
 * the phase card, and compares the whole result with a table of expected contents. Two sources
 * cover a short and a long name and hash, and one apply result serves both applied cases.
 * Everything here is a plain value, so no widget or event loop takes part.
 */
#include "domain/importplan/ImportSourceInfo.h"
#include "features/import/ImportPhase.h"
#include "features/import/ImportPhaseContent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PhaseKind = ImportPhaseContent::Kind;
using Row = ImportDataContent::Row;

TEST(ImportPhaseContent, EachPhaseShowsItsPart)
{
    // The size is given in bytes and shown in decimal megabytes: 2,345,678 / 1,000,000 is shown as
    // 2,3 MB, where a division by 1,048,576 would give 2,2. The markup in the name has to come
    // back unchanged.
    const ImportSourceInfo source{u"Export & <b>2024</b>.zip"_s, u"9f86d081884c7d65"_s, 2'345'678};
    // A word of more than 20 characters may wrap after each of them; "u" with its mark stays one.
    const ImportSourceInfo longSource{
        u"Kunden 2024-05-04_Salon_Mu\u0308ller.zip"_s,
        u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s, 2'345'678};
    // A | stands for a zero-width space (U+200B). The first word has 6 characters and gets none;
    // the second is over the limit and may break between its characters, but not between u and
    // U+0308, which would tear the ü apart.
    const QString wrappableName = QString(u"Kunden 2|0|2|4|-|0|5|-|0|4|_|S|a|l|o|n|_|M|u\u0308|l|l|e|r|.|z|i|p"_s)
                                      .replace(u'|', QChar(0x200B));
    // The six counters that reach the text all differ, so two swapped ones would show.
    // sourceRecordsWritten is 9 and has no place in the expected text.
    ImportApplyResult result;
    result.clientsCreated = 2;
    result.petsCreated = 3;
    result.visitsCreated = 5;
    result.contactsCreated = 1;
    result.sectionsCreated = 4;
    result.speciesUpdated = 0;
    result.sourceRecordsWritten = 9;
    const QString applied = u"Übernommen: 2 Kunden, 3 Tiere, 5 Besuche, 1 Kontakte, 4 Bemerkungen, "
                            u"0 Tierarten korrigiert. Sicherung: Import-2026-03-05-140700."_s;
    struct Case
    {
        const char *name;
        ImportPhase phase;
        // Null stands for no chosen file; the ready phase then yields the empty content, as idle
        // does.
        const ImportSourceInfo *source;
        std::optional<double> progress;
        ImportPhaseContent expected;
    };
    const QList<Case> cases{
        {"idle", ImportPhase::idle(), &source, std::nullopt, {}},
        {"reading", ImportPhase::reading(), &source, 0.25,
         {PhaseKind::Progress, u"Export wird gelesen …"_s, 0.25, {}, {}}},
        {"applying without a share", ImportPhase::applying(), &source, std::nullopt,
         {PhaseKind::Progress, u"Sicherung und Übernahme …"_s, std::nullopt, {}, {}}},
        {"ready", ImportPhase::ready(), &source, std::nullopt,
         {PhaseKind::Details,
          {},
          {},
          {{u"Datei"_s, {u"Export & <b>2024</b>.zip"_s}},
           {u"Größe"_s, {u"2,3 MB"_s}},
           {u"SHA-256"_s, {u"9f86d081884c7d65"_s}, Row::Style::Monospace, true}},
          {}}},
        {"ready with a long name and a whole hash", ImportPhase::ready(), &longSource, std::nullopt,
         {PhaseKind::Details,
          {},
          {},
          {{u"Datei"_s, {wrappableName}},
           {u"Größe"_s, {u"2,3 MB"_s}},
           {u"SHA-256"_s,
            {u"e3b0c44298fc1c149afbf4c8996fb924"_s, u"27ae41e4649b934ca495991b7852b855"_s},
            Row::Style::Monospace,
            true}},
          {}}},
        {"ready without a file", ImportPhase::ready(), nullptr, std::nullopt, {}},
        {"failed", ImportPhase::failed(u"Keine ZIP-Datei"_s), &source, std::nullopt,
         {PhaseKind::Failure, u"Keine ZIP-Datei"_s, {}, {}, {}}},
        {"applied", ImportPhase::applied(result, u"Import-2026-03-05-140700"_s), &source, std::nullopt,
         {PhaseKind::Success, applied, {}, {}, {}}},
        {"applied, not planned again",
         ImportPhase::applied(result, u"Import-2026-03-05-140700"_s, u"Neu planen fehlgeschlagen"_s),
         &source, std::nullopt, {PhaseKind::Success, applied, {}, {}, u"Neu planen fehlgeschlagen"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportPhaseContent::of(c.phase, c.source, c.progress), c.expected) << c.name;
}

} // namespace
