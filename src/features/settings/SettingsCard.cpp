/*
 * A push button whose face is a layout of child widgets instead of its own text. Sizes are
 * therefore taken from the layout, and the label's summary signal keeps the button's accessible
 * description current.
 */
#include "features/settings/SettingsCard.h"

#include "features/settings/SettingsCardLabel.h"
#include "features/shared/brand/SymbolLabel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>

using namespace Qt::StringLiterals;

SettingsCard::SettingsCard(const QString &title, const QString &systemImage, QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(u"text-align: left;"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    m_label = new SettingsCardLabel(title, systemImage, this);
    row->addWidget(m_label, 1);
    // A chevron at the trailing edge says the card opens a page.
    auto *chevron = new SymbolLabel(u"chevron.forward"_s, this);
    // Clicks on the chevron land on the card itself.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    setAccessibleName(title);
    connect(m_label, &SettingsCardLabel::summaryChanged, this,
            [this] { setAccessibleDescription(m_label->summaryText()); });
    // A push button has a fixed vertical policy by default, which would keep the card from growing
    // when its summary wraps.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The base class would measure the button's own text and icon, which are not set here.
QSize SettingsCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize SettingsCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int SettingsCard::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void SettingsCard::keyPressEvent(QKeyEvent *event)
{
    // A card is no default button, so Return would otherwise pass it by.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Takes the same path as a mouse click; returning keeps the key from the base class, which
        // would leave it to the surrounding window.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

#include "moc_SettingsCard.cpp"
