/*
 * Turns an exception caught in the import into the German sentence shown to the user. Failures of
 * the readers (ZIP, Notion export, CSV, loader) are recognised by their type and reduced to a
 * short reason, which is then wrapped in one common "source unreadable" error. Other errors skip
 * that step and go to UserFacingMessage as they are.
 */
#include "features/import/ImportWorkflow.h"

#include "import/archive/CSVTable.h"
#include "import/archive/ZipArchive.h"
#include "import/source/ImportSourceLoader.h"
#include "import/source/NotionExportReader.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the ZIP size limits and the loader's fallback, so both show the same words.
QString importTooLargeReason()
{
    return u"Das Archiv ist zu groß oder ungewöhnlich stark komprimiert"_s;
}

QString importZipReason(ZipArchive::Failure::Kind kind)
{
    using Kind = ZipArchive::Failure::Kind;
    // There is no default label, so a compiler can point out a newly added Kind that has no case
    // here.
    switch (kind) {
    case Kind::EncryptedEntry:
        return u"Das Archiv ist verschlüsselt"_s;
    case Kind::UnsupportedCompression:
    case Kind::UnsupportedZip64:
    case Kind::MultiDiskArchive:
        return u"Dieses ZIP-Format wird nicht unterstützt"_s;
    case Kind::UnsafePath:
    case Kind::SymbolicLink:
    case Kind::DuplicatePath:
        return u"Das Archiv enthält unsichere Pfade und wurde nicht geöffnet"_s;
    case Kind::EntryTooLarge:
    case Kind::SuspiciousCompressionRatio:
    case Kind::TooManyEntries:
    case Kind::ArchiveTooLarge:
    case Kind::TotalSizeTooLarge:
        return importTooLargeReason();
    case Kind::CorruptEntry:
    case Kind::ChecksumMismatch:
    case Kind::Truncated:
        return u"Das Archiv ist beschädigt oder unvollständig"_s;
    case Kind::NotAZipArchive:
        return u"Keine ZIP-Datei"_s;
    }
    // Reached only by a value that matches no case; the function still has to return a text then.
    return u"Das Archiv ist beschädigt oder unvollständig"_s;
}

// Nested archives are refused for the same reasons as the outer one.
QString importLoaderReason(const ImportSourceLoader::Failure &failure)
{
    // The loader's own description wins; only a failure without one is reported as too large.
    if (std::optional<QString> own = failure.germanDescription())
        return *std::move(own);
    return importTooLargeReason();
}

/** The reason shown after the reading failure's opening words; none for other errors. */
std::optional<QString> importReadingReason(const std::exception_ptr &error)
{
    // An exception_ptr reveals its type only by being thrown again. The error must not be null
    // here, which message() checks first. The last handler swallows unknown types, so they end as
    // nullopt instead of escaping.
    try {
        std::rethrow_exception(error);
    } catch (const ZipArchive::Failure &failure) {
        return importZipReason(failure.kind());
    } catch (const NotionExportReader::Failure &failure) {
        return failure.germanReason();
    } catch (const CSVTable::Failure &) {
        return u"Die CSV-Datei ist beschädigt"_s;
    } catch (const ImportSourceLoader::Failure &failure) {
        return importLoaderReason(failure);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

QString ImportWorkflow::message(const std::exception_ptr &error)
{
    // A CSVTable::Failure, for example, gives "Die CSV-Datei ist beschädigt", which becomes the
    // reason inside importSourceUnreadable. A null error or one without a reading reason falls
    // through to the general text.
    if (error) {
        if (std::optional<QString> reason = importReadingReason(error))
            return UserFacingMessage::text(CRMError::importSourceUnreadable(*std::move(reason)));
    }
    return UserFacingMessage::text(error);
}
