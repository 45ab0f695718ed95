#pragma once

#include "platform/keychain/Keychain.h"

/** The desktop's secret service through QtKeychain; nothing ever falls back to a plain file. */
class SystemKeychain : public Keychain
{
public:
    void read(const KeychainItem &item, QObject *context, ReadDone done) override;
    void write(const KeychainItem &item, const QByteArray &secret, QObject *context,
               Done done) override;
    void remove(const KeychainItem &item, QObject *context, Done done) override;
};
