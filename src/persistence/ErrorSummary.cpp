/*
 * Copies an error's domain and code into plain values that no longer depend on the error object.
 */
#include "persistence/ErrorSummary.h"

#include "domain/TandorError.h"

ErrorSummary ErrorSummary::of(const TandorError &error)
{
    return {error.domain(), error.code()};
}

QString ErrorSummary::text() const
{
    return domain + u' ' + QString::number(code);
}
