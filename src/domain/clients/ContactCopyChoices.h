#pragma once

#include <QtCore/QStringList>

struct DatasetClient;

/** The phone numbers and e-mail addresses a client row's copy menu offers. */
struct ContactCopyChoices
{
    ContactCopyChoices() = default;
    /** From the client's contacts in order; both lists empty without a client. */
    explicit ContactCopyChoices(const DatasetClient *client);

    QStringList phones;
    QStringList emails;

    friend bool operator==(const ContactCopyChoices &, const ContactCopyChoices &) = default;
};
