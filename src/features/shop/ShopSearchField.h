#pragma once

#include "domain/values/SearchNormalizer.h"

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtWidgets/QPushButton>

#include <optional>

class QLineEdit;
class QListWidget;
class QFrame;

/**
 * A picker button whose popup searches its choices by title and subtitle. The search texts are
 * prepared when the choices are set (once per reload), so typing only matches prepared texts.
 */
class ShopSearchField : public QPushButton
{
    Q_OBJECT

public:
    struct Item
    {
        QUuid id;
        QString title;
        QString subtitle;

        friend bool operator==(const Item &, const Item &) = default;
    };

    /** noneTitle: the entry that selects nothing; empty for none. */
    ShopSearchField(const QString &title, const QString &placeholder, const QString &noneTitle,
                    QWidget *parent = nullptr);

    void setItems(const QList<Item> &items);
    void setSelectionTitle(const std::optional<QString> &title);
    /** The items the query finds, in their order. */
    QList<Item> matches(const QString &query) const;

    /** Opens the popup with an empty search. */
    void openPopup();
    QFrame *popup() const { return m_popup; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }

Q_SIGNALS:
    /** The chosen item's id, or none for the none entry. */
    void selected(const std::optional<QUuid> &id);

private:
    void fillList();
    void choose(int row);

    QString m_title;
    QString m_placeholder;
    QString m_noneTitle;
    QList<Item> m_items;
    QList<SearchNormalizer::PreparedFields> m_prepared;
    QFrame *m_popup;
    QLineEdit *m_search;
    QListWidget *m_list;
};
