#pragma once

#include <QtCore/QString>

/** Where one secret lives in the keychain: its service and account attributes. */
struct KeychainItem
{
    QString service;
    QString account;
    /** The name the user's keychain application shows, where the backend takes one. */
    QString label;
};
