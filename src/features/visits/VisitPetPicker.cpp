/*
 * Offers the pets of a new visit in one editable combo box whose entries, pop-up search and chosen
 * ID rest on a single item model. Row 0 stands for no pet and carries no ID, so the ID data of the
 * current row alone tells whether a pet is chosen. A change of entry leaves through petChosen,
 * while showPet sets the entry from outside without that signal.
 */
#include "features/visits/VisitPetPicker.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr int petPickerIDRole = Qt::UserRole + 1;

} // namespace

QString VisitPetPicker::noPetText()
{
    return u"Bitte auswählen"_s;
}

VisitPetPicker::VisitPetPicker(const QList<PetChoice> &choices, QWidget *parent)
    : QComboBox(parent), m_entries(new QStandardItemModel(this))
{
    setAccessibleName(u"Tier"_s);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    setMaxVisibleItems(16);

    QList<QStandardItem *> items;
    items.reserve(choices.size() + 1);
    items.append(new QStandardItem(noPetText()));
    for (const PetChoice &choice : choices) {
        auto *item = new QStandardItem(choice.label);
        item->setData(QVariant::fromValue(choice.id), petPickerIDRole);
        item->setEditable(false);
        // The size before the append is the row this item is about to get: the first pet finds one
        // item in the list and is kept as row 1.
        m_rows.insert(choice.id, static_cast<int>(items.size()));
        items.append(item);
    }
    // One column filled at once: the model announces a single insertion.
    m_entries->appendColumn(items);
    setModel(m_entries);

    auto *search = new QCompleter(m_entries, this);
    search->setCaseSensitivity(Qt::CaseInsensitive);
    search->setFilterMode(Qt::MatchContains);
    search->setCompletionMode(QCompleter::PopupCompletion);
    search->setMaxVisibleItems(16);
    setCompleter(search);
    lineEdit()->setPlaceholderText(noPetText());

    // Connected after the model is set, so filling the box does not announce a choice.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT petChosen(chosenPet()); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &VisitPetPicker::settleTypedText);
}

std::optional<QUuid> VisitPetPicker::chosenPet() const
{
    const QVariant id = itemData(currentIndex(), petPickerIDRole);
    if (!id.isValid())
        return std::nullopt;
    return id.value<QUuid>();
}

void VisitPetPicker::showPet(const std::optional<QUuid> &petID)
{
    const int row = petID ? m_rows.value(*petID, 0) : 0;
    if (row == currentIndex())
        return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(row);
}

void VisitPetPicker::settleTypedText()
{
    const QString typed = lineEdit()->text();
    // Comes before the search because two pets may share a label: findText returns the first match
    // and would swap a chosen second one for it.
    if (typed == itemText(currentIndex()))
        return;
    // A label typed out in full chooses its pet; anything else is not a choice.
    const int row = findText(typed, Qt::MatchFixedString);
    // MatchFixedString ignores case, so "bello" finds "Bello"; if that entry is already chosen,
    // just the spelling of its label is restored.
    if (row >= 0 && row != currentIndex())
        setCurrentIndex(row);
    else
        lineEdit()->setText(itemText(currentIndex()));
}

#include "moc_VisitPetPicker.cpp"
