#include "features/import/ImportPhaseContent.h"

#include "domain/importplan/ImportSourceInfo.h"
#include "features/import/ImportPhase.h"

#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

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
                {{u"Datei"_s, {source->fileName}},
                 {u"Größe"_s, {fileSize(source->byteCount)}},
                 {u"SHA-256"_s, {source->sha256}, ImportDataContent::Row::Style::Monospace, true}},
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

