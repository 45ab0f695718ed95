#pragma once

#include "domain/importplan/PlannedClient.h"
#include "domain/importplan/PlannedPet.h"
#include "domain/importplan/PlannedVisit.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <memory>
#include <optional>

struct ImportPlan;

/**
 * The planned clients of the groups section, one row each with its pets, sorted by name and
 * narrowed by the search text. Texts and search texts are made once per plan, so a keystroke
 * only compares precomputed strings.
 */
class ImportGroupsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ClientIDRole = Qt::UserRole + 1,
        /** "Schreibweisen: …", empty without two variants. */
        VariantsRole,
        /** The new contacts, empty without any. */
        ContactsRole,
        /** One "• name – N Besuche · breed" line per pet. */
        PetLinesRole,
    };

    struct Row
    {
        PlannedClient client;
        /** The name, with " (bereits vorhanden)" for a client in the store. */
        QString title;
        QString variants;
        QString contacts;
        QStringList petLines;

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit ImportGroupsModel(QObject *parent = nullptr);

    /** Keeps the search text. The rows follow a moment later, made on the pool: planShown(). */
    void setPlan(const ImportPlan &plan);
    void setQuery(const QString &query);
    QString query() const { return m_query; }

    /** "Zuordnung anzeigen (N Kunden)", counting every planned client. */
    QString title() const;
    /** The planned clients the rows show, in their order. */
    QList<PlannedClient> filteredClients() const;
    /** The row behind an index of this model; null for any other index. */
    static const Row *rowOf(const QModelIndex &index);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    /** The rows of the newest plan given are shown, or were already. */
    void planShown();

private:
    struct Entry
    {
        Row row;
        QString searchName;
        QStringList searchPetNames;
        QCollatorSortKey sortKey;
        /** What the row's pet lines are made of, to tell whether the next plan changed them. */
        QList<PlannedPet> pets;
        QList<int> visits;
    };

    /** What the rows are made of. */
    struct Planned
    {
        QList<PlannedClient> clients;
        QList<PlannedPet> pets;
        QHash<QUuid, int> visitCounts;
    };

    struct Built
    {
        Planned planned;
        QList<Entry> entries;
    };

    /** Null when the plan shows the same clients, pets and visit counts as `shown`. */
    static std::shared_ptr<Built> build(const QList<PlannedClient> &clients,
                                        const QList<PlannedPet> &pets,
                                        const QList<PlannedVisit> &visits,
                                        const std::optional<Planned> &shown,
                                        const QList<Entry> &previous);
    void show(Built built);
    QList<int> matching(const QString &query) const;

    quint64 m_planToken = 0;
    std::optional<Planned> m_planned;
    QList<Entry> m_entries;
    QList<int> m_shown;
    QString m_query;
};
