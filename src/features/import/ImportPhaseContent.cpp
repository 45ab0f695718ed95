#include "features/import/ImportPhaseContent.h"

#include "domain/importplan/ImportSourceInfo.h"
#include "features/import/ImportPhase.h"

#include <QtCore/QLocale>
#include <QtCore/QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

// Words up to this many characters still wrap whole.
constexpr int phaseLongWord = 20;
constexpr int phaseHashLine = 32;

/**
 * QLabel wraps only between words, so one long word (a file name without blanks) would set the
 * page's width: a zero-width space after each of its characters lets it wrap anywhere.
 */
QString phaseWrappable(const QString &text)
{
    QString result;
    QStringList word;
    const auto endWord = [&] {
        result += word.join(word.size() > phaseLongWord ? QString(QChar(0x200B)) : QString());
        word.clear();
    };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = graphemes.toNextBoundary(); end != -1;
         start = end, end = graphemes.toNextBoundary()) {
        const QString grapheme = text.mid(start, end - start);
        if (grapheme.front().isSpace()) {
            endWord();
            result += grapheme;
        } else {
            word.append(grapheme);
        }
    }
    endWord();
    return result;
}

/** Two lines of 32 digits, narrow enough for the card; a copy of both keeps the line break. */
QStringList phaseHashLines(const QString &hash)
{
    QStringList lines;
    for (qsizetype at = 0; at < hash.size(); at += phaseHashLine)
        lines.append(hash.mid(at, phaseHashLine));
    return lines;
}

} // namespace

ImportPhaseContent ImportPhaseContent::of(const ImportPhase &phase, const ImportSourceInfo *source,
                                          const std::optional<double> &progress)
{
    switch (phase.kind()) {
    case ImportPhase::Kind::Idle:
        return {};
    case ImportPhase::Kind::Reading:
        return {Kind::Progress, u"Export wird gelesen …"_s, progress, {}, {}};
    case ImportPhase::Kind::Applying:
        return {Kind::Progress, u"Sicherung und Übernahme …"_s, progress, {}, {}};
    case ImportPhase::Kind::Ready:
        if (!source)
            return {};
        return {Kind::Details,
                {},
                {},
                {{u"Datei"_s, {phaseWrappable(source->fileName)}},
                 {u"Größe"_s, {fileSize(source->byteCount)}},
                 {u"SHA-256"_s, phaseHashLines(source->sha256), ImportDataContent::Row::Style::Monospace,
                  true}},
                {}};
    case ImportPhase::Kind::Failed:
        return {Kind::Failure, phase.message(), {}, {}, {}};
    case ImportPhase::Kind::Applied:
        return {Kind::Success, appliedText(phase), {}, {}, phase.warning()};
    }
    return {};
}

QString ImportPhaseContent::appliedText(const ImportPhase &phase)
{
    const ImportApplyResult &r = phase.result();
    return u"Übernommen: "_s + QString::number(r.clientsCreated) + u" Kunden, "_s
           + QString::number(r.petsCreated) + u" Tiere, "_s + QString::number(r.visitsCreated)
           + u" Besuche, "_s + QString::number(r.contactsCreated) + u" Kontakte, "_s
           + QString::number(r.sectionsCreated) + u" Bemerkungen, "_s
           + QString::number(r.speciesUpdated) + u" Tierarten korrigiert. Sicherung: "_s
           + phase.backupID() + u'.';
}

QString ImportPhaseContent::fileSize(qint64 byteCount)
{
    // The salon's language, in the decimal units file browsers use.
    return QLocale(QLocale::German, QLocale::Germany)
        .formattedDataSize(byteCount, 1, QLocale::DataSizeSIFormat);
}

