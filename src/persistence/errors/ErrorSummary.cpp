/*
 * Reduces a failure of any type to a domain text and a number that can be stored, compared and
 * shown after the exception is gone. The pointer overload rethrows to get at the object, then
 * hands standard exceptions to the overload that tests for the more specific types.
 */
#include "persistence/errors/ErrorSummary.h"

#include "base/error/TandorError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// __cxa_demangle returns a malloc buffer, hence the std::free deleter. If it fails, the raw type
// name is used, so the domain is never left empty.
QString typeName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : type.name());
}

} // namespace

ErrorSummary ErrorSummary::of(const TandorError &error)
{
    return {error.domain(), error.code()};
}

ErrorSummary ErrorSummary::of(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const TandorError *>(&error))
        return of(*own);
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return {QString::fromUtf8(system->code().category().name()), system->code().value()};
    // typeid on a reference to a polymorphic class gives the type actually thrown, not
    // std::exception. This needs the exception to be caught by reference all the way.
    return {typeName(typeid(error)), 0};
}

ErrorSummary ErrorSummary::of(const std::exception_ptr &error)
{
    if (!error)
        return {u"unknown"_s, 0};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &thrown) {
        return of(thrown);
    } catch (...) {
        return {u"unknown"_s, 0};
    }
}

QString ErrorSummary::text() const
{
    return domain + u' ' + QString::number(code);
}
