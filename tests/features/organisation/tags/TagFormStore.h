#pragma once

#include "repositories/RepositoryStore.h"

#include "domain/sections/SectionOwner.h"

#include <QtCore/QUuid>

/** A saved client card and the definitions a tag sheet test puts beside it. */
class TagFormStore
{
public:
    TagFormStore();

    struct Definition
    {
        /** Empty: a damaged row without kind. */
        QString kind = QStringLiteral("group");
        QString name;
        QString scopes = QStringLiteral("client,pet,visit");
        bool archived = false;
        qint64 sortIndex = 1;
        std::optional<QString> colorKey = std::nullopt;
        std::optional<QString> iconName = std::nullopt;
        std::optional<QString> importance = std::nullopt;
    };

    /** Saved at once. */
    QUuid define(const Definition &definition);
    std::optional<TagDefinitionRecord> stored(const QUuid &id);
    /** The pending mutations saved so far. */
    qint64 queued() const;
    /** The names of the card's groups and flags. */
    QStringList cardTagNames();

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    SectionOwner card;
};
