/*
 * Builds a centred column of symbol, title and description between two stretches, with an action
 * button added only when one is first needed. The texts live in the child labels alone, so the
 * getters read them back from there. Showing the view also raises it above its siblings.
 */
#include "features/shared/widgets/ContentUnavailableView.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

ContentUnavailableView::ContentUnavailableView(QWidget *parent)
    : QWidget(parent),
      m_symbol(new SymbolLabel(this)),
      m_title(new QLabel(this)),
      m_description(new QLabel(this))
{
    m_symbol->setPointSize(font().pointSizeF() * 3);
    m_symbol->setColor(palette().color(QPalette::PlaceholderText));
    // Plain text keeps a title or description containing markup characters from being rendered as
    // rich text.
    for (QLabel *label : {m_title, m_description}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
    }
    // Starts from the label's own font, so the title keeps its family and grows in proportion to
    // the base size.
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    m_title->setFont(titleFont);
    m_description->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addStretch();
}

ContentUnavailableView::ContentUnavailableView(const QString &title, const QString &symbolName,
                                               const QString &description, QWidget *parent)
    : ContentUnavailableView(parent)
{
    setContent(title, symbolName, description);
}

void ContentUnavailableView::setContent(const QString &title, const QString &symbolName,
                                        const QString &description)
{
    m_symbol->setSymbol(symbolName);
    m_title->setText(title);
    m_description->setText(description);
    // Hidden rather than left empty, so the layout reserves no line or spacing for it.
    m_description->setVisible(!description.isEmpty());
}

QString ContentUnavailableView::title() const
{
    return m_title->text();
}

QString ContentUnavailableView::symbolName() const
{
    return m_symbol->symbolName();
}

QString ContentUnavailableView::description() const
{
    return m_description->text();
}

void ContentUnavailableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Siblings made or reparented later lie above it; an empty state under its list is blank.
    raise();
}

void ContentUnavailableView::setActionTitle(const QString &title)
{
    // The button is made and connected once; later calls only change its text and visibility, so a
    // click emits actionTriggered a single time. An empty title before that creates nothing, and
    // actionButton() stays null.
    if (!m_action) {
        if (title.isEmpty())
            return;
        m_action = new QPushButton(this);
        connect(m_action, &QPushButton::clicked, this, &ContentUnavailableView::actionTriggered);
        // Under the description, before the closing stretch.
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The constructor installed a QVBoxLayout, which the cast relies on. It holds five items
        // then (stretch, symbol, title, description, stretch), so the button goes in at index 4.
        // Adding items after the closing stretch would put it in the wrong place.
        column->insertWidget(column->count() - 1, m_action, 0, Qt::AlignHCenter);
    }
    m_action->setText(MenuEntry::menuText(title));
    m_action->setVisible(!title.isEmpty());
}

#include "moc_ContentUnavailableView.cpp"
