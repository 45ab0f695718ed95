#pragma once

#include "platform/keychain/KeychainError.h"

#include <QtCore/QByteArray>

#include <functional>
#include <optional>
#include <variant>

class QObject;
struct KeychainItem;

/**
 * One secret per service and account. Every operation answers later from the event loop,
 * never inside the call; the answer is dropped when `context` is destroyed first.
 */
class Keychain
{
public:
    using ReadResult = std::variant<QByteArray, KeychainError>;
    using ReadDone = std::function<void(ReadResult)>;
    /** No error when the operation succeeded. */
    using Done = std::function<void(std::optional<KeychainError>)>;

    virtual ~Keychain() = default;

    /** KeychainError::Status::NotFound when the item does not exist. */
    virtual void read(const KeychainItem &item, QObject *context, ReadDone done) = 0;
    /** Creates the item or replaces its secret. */
    virtual void write(const KeychainItem &item, const QByteArray &secret, QObject *context,
                       Done done) = 0;
    virtual void remove(const KeychainItem &item, QObject *context, Done done) = 0;
};
