#pragma once

#include "domain/clients/ContactDraft.h"

#include <QtCore/QList>
#include <QtCore/QString>

struct ClientRecord;

/** What the client form edits; empty texts mean nothing entered. */
struct ClientDraft
{
    QString displayName;
    QString city;
    QString note;
    QList<ContactDraft> contacts;

    static ClientDraft fromRecord(const ClientRecord &record);

    friend bool operator==(const ClientDraft &, const ClientDraft &) = default;
};
