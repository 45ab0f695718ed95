/*
 * Shows a button that opens a popup with a search line over a list of choices. Setting the items
 * prepares their search texts once; opening the popup or typing then refills the list from the
 * prepared texts that match. A click, an activated entry or Return ends in choose, which closes
 * the popup and reports the id. The button's own text does not follow the choice: the owner sets
 * it through setSelectionTitle.
 */
#include "features/shop/ShopSearchField.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int searchFieldIdRole = Qt::UserRole + 1;
constexpr int searchFieldNoneRole = Qt::UserRole + 2;

} // namespace

ShopSearchField::ShopSearchField(const QString &title, const QString &placeholder, const QString &noneTitle,
                                 QWidget *parent)
    : QPushButton(parent)
    , m_title(title)
    , m_placeholder(placeholder)
    , m_noneTitle(noneTitle)
    , m_popup(new QFrame(this, Qt::Popup))
    , m_search(new QLineEdit(m_popup))
    , m_list(new QListWidget(m_popup))
{
    setFlat(true);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setMinimumSize(320, 280);
    m_popup->resize(360, 360);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    m_search->setPlaceholderText(u"Suchen"_s);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, &ShopSearchField::fillList);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Without a current row (-1) Return tries the first one; choose ignores a row that is
        // missing or disabled.
        choose(m_list->currentRow() >= 0 ? m_list->currentRow() : 0);
    });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(this, &QPushButton::clicked, this, &ShopSearchField::openPopup);
    setSelectionTitle(std::nullopt);
}

void ShopSearchField::setItems(const QList<Item> &items)
{
    if (items == m_items)
        return;
    m_items = items;
    // m_prepared[i] belongs to m_items[i]; matches relies on both lists having the same length and
    // order.
    m_prepared.clear();
    m_prepared.reserve(items.size());
    for (const Item &item : items)
        m_prepared.append(SearchNormalizer::prepare({item.title, item.subtitle}));
    // A hidden popup needs no refill here, since openPopup fills the list before showing it.
    if (m_popup->isVisible())
        fillList();
}

void ShopSearchField::setSelectionTitle(const std::optional<QString> &title)
{
    // No title means nothing is selected, and the placeholder stands in. For "A & B" the button
    // text becomes "A && B" plus the arrow, while the accessible name keeps the single "&".
    const QString shown = title.value_or(m_placeholder);
    // A button takes "&" as a shortcut marker; stored names show as typed.
    setText(QString(shown).replace(u'&', u"&&"_s) + u"  ⌄"_s);
    setAccessibleName(m_title + u": "_s + shown);
    QPalette colors = palette();
    // Both colours come from the application's palette, not from the button's own: that one may
    // still carry the placeholder colour set by an earlier call.
    colors.setColor(QPalette::ButtonText,
                    title ? QPalette().color(QPalette::ButtonText) : QPalette().color(QPalette::PlaceholderText));
    setPalette(colors);
}

QList<ShopSearchField::Item> ShopSearchField::matches(const QString &query) const
{
    const QStringList words = SearchNormalizer::queryWords(query);
    QList<Item> result;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (SearchNormalizer::matches(words, m_prepared[i]))
            result.append(m_items[i]);
    return result;
}

void ShopSearchField::openPopup()
{
    m_search->clear();
    // Clearing a search that is already empty emits no textChanged, so the list is filled
    // explicitly; otherwise items set while the popup was closed would not appear.
    fillList();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_search->setFocus();
}

void ShopSearchField::fillList()
{
    m_list->clear();
    if (!m_noneTitle.isEmpty()) {
        auto *none = new QListWidgetItem(m_noneTitle, m_list);
        none->setData(searchFieldNoneRole, true);
    }
    const QList<Item> found = matches(m_search->text());
    for (const Item &item : found) {
        auto *entry = new QListWidgetItem(item.subtitle.isEmpty() ? item.title : item.title + u'\n' + item.subtitle,
                                          m_list);
        // The id travels with the entry, so the extra row of the none entry does not shift which
        // item a row stands for.
        entry->setData(searchFieldIdRole, item.id);
    }
    if (found.isEmpty()) {
        auto *nothing = new QListWidgetItem(u"Keine Treffer"_s, m_list);
        // Without flags the entry is not enabled, which is how choose tells it from a real choice.
        nothing->setFlags(Qt::NoItemFlags);
    }
    m_list->setCurrentRow(0);
}

void ShopSearchField::choose(int row)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const std::optional<QUuid> id = item->data(searchFieldNoneRole).toBool()
        ? std::nullopt
        : std::optional<QUuid>(item->data(searchFieldIdRole).toUuid());
    m_popup->hide();
    Q_EMIT selected(id);
}

#include "moc_ShopSearchField.cpp"
