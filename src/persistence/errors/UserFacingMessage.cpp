/*
 * Turns a caught error into the German sentence for the user. The pointer overload rethrows to
 * recover the type and passes a std::exception to the other overload, which tries a closed store
 * first, then the error's own description, then the fallback with its summary.
 */
#include "persistence/errors/UserFacingMessage.h"

#include "base/error/TandorError.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/ErrorSummary.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace UserFacingMessage {

namespace {

QString unknownError(const ErrorSummary &summary)
{
    return u"Unbekannter Fehler ("_s + summary.text()
        + u"). Die Änderungen wurden nicht gespeichert."_s;
}

} // namespace

QString text(const std::exception &error)
{
    // A read after the store was closed says so, as a refused write does.
    if (const auto *store = dynamic_cast<const StoreError *>(&error);
        store && store->kind() == StoreError::Kind::Closed)
        return text(CRMError::storeClosed());
    if (const auto *own = dynamic_cast<const TandorError *>(&error)) {
        if (std::optional<QString> description = own->germanDescription())
            return *std::move(description);
    }
    return unknownError(ErrorSummary::of(error));
}

QString text(const std::exception_ptr &error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &thrown) {
            return text(thrown);
        } catch (...) {
        }
    }
    // Reached for a null pointer and for a thrown value that is not a std::exception, such as an
    // int.
    return unknownError(ErrorSummary::of(error));
}

} // namespace UserFacingMessage
