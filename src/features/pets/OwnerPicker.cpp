#include "features/pets/OwnerPicker.h"

#include <QtCore/QStringListModel>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

using namespace Qt::StringLiterals;

namespace {

const QString ownerPickerNone = u"Bitte auswählen"_s;

} // namespace

OwnerPicker::OwnerPicker(const QList<OwnerChoice> &choices, QWidget *parent)
    : QComboBox(parent), m_entries(new QStringListModel(this))
{
    QStringList labels;
    labels.reserve(choices.size() + 1);
    labels.append(ownerPickerNone);
    m_ids.reserve(choices.size());
    for (const OwnerChoice &choice : choices) {
        labels.append(choice.label);
        m_ids.append(choice.id);
    }
    m_entries->setStringList(labels);

    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_entries);
    // Measuring every label for the width would cost more than the rest of the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    setMaxVisibleItems(12);
    setAccessibleName(u"Besitzer"_s);

    auto *completer = new QCompleter(m_entries, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    if (auto *list = qobject_cast<QListView *>(completer->popup()))
        list->setUniformItemSizes(true);
    setCompleter(completer);

    lineEdit()->setPlaceholderText(ownerPickerNone);
    lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);

    connect(this, &QComboBox::currentIndexChanged, this, &OwnerPicker::showPickedText);
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT ownerPicked(owner()); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // An emptied field means no owner; other text that names no owner must not pretend
        // to be a choice, so the picked entry shows again.
        if (lineEdit()->text().isEmpty() && currentIndex() > 0) {
            setCurrentIndex(0);
            Q_EMIT ownerPicked(std::nullopt);
        }
        showPickedText();
    });
    setCurrentIndex(0);
    showPickedText();
}

std::optional<QUuid> OwnerPicker::owner() const
{
    const int row = currentIndex();
    if (row < 1 || row > m_ids.size())
        return std::nullopt;
    return m_ids.at(row - 1);
}

void OwnerPicker::setOwner(const std::optional<QUuid> &owner)
{
    const qsizetype position = owner ? m_ids.indexOf(*owner) : -1;
    setCurrentIndex(position < 0 ? 0 : int(position + 1));
    showPickedText();
}

void OwnerPicker::showPickedText()
{
    // "Bitte auswählen" is the placeholder, so typing starts on an empty field.
    // currentText() would be the typed text of an editable box.
    const QString shown = currentIndex() > 0 ? itemText(currentIndex()) : QString();
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

#include "moc_OwnerPicker.cpp"
