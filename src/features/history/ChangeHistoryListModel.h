#pragma once

#include "features/history/ChangeHistoryRowContent.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

class ChangeHistoryModel;
struct ChangeHistoryEntry;

/**
 * The rows of the history list: the local section (header, error, entries, footer) when it has
 * something, then the server section's header, its empty note and its entries. Rebuilt once per
 * change of the model's visible entries; a page added at the end only inserts its rows. Entry
 * contents are made when first read; which entries are expanded is kept by id.
 */
class ChangeHistoryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { Header, Footer, Note, Warning, Entry };

    struct Row
    {
        Kind kind = Kind::Note;
        bool local = false;
        /** Position in the model's local or server entries; -1 for the other kinds. */
        qsizetype entry = -1;
        QString text;

        friend bool operator==(const Row &, const Row &) = default;
    };

    enum Role { EntryIdRole = Qt::UserRole + 1 };

    explicit ChangeHistoryListModel(ChangeHistoryModel &model, QObject *parent = nullptr);

    static QString localHeader();
    static QString localFooter();
    static QString serverHeader();
    /** Only a server purges the trash, so only with one does a card's history end after 7 days. */
    static QString serverFooter(bool hasServer);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Row &row(int row) const { return m_rows.at(row); }
    /** Null for the rows that show no entry. */
    const ChangeHistoryEntry *entry(int row) const;
    /** Made when first read, kept until the rows are rebuilt. */
    const ChangeHistoryRowContent &content(int row) const;
    /** -1 when no row shows the entry. */
    int rowOfEntry(const QString &id) const;

    bool isExpanded(const QString &id) const { return m_expanded.contains(id); }
    void setExpanded(const QString &id, bool expanded);

    /** The row behind an index of a model of this kind, or null. */
    static const ChangeHistoryListModel *of(const QModelIndex &index);

private:
    void rebuild();
    QList<Row> rows() const;

    ChangeHistoryModel &m_model;
    QList<Row> m_rows;
    QSet<QString> m_expanded;
    mutable QHash<QString, ChangeHistoryRowContent> m_contents;
};
