/*
 * Answers for a build without update machinery: empty optionals and a null controller.
 */
#include "platform/UpdateFramework.h"

#include "platform/UpdateController.h"

UpdateFramework::~UpdateFramework() = default;

std::optional<UpdateChannel> UpdateFramework::channel() const
{
    return std::nullopt;
}

std::optional<QVariantMap> UpdateFramework::information() const
{
    return std::nullopt;
}

// The returned unique_ptr needs the complete UpdateController type, hence its include.
std::unique_ptr<UpdateController> UpdateFramework::start(UpdateUserDriver &)
{
    return nullptr;
}
