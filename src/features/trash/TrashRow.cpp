/*
 * Lays out a trash entry as a symbol, a column of wrapped text lines and a restore button. The
 * constructor builds the widgets once and then calls applyColors() and setRow(); later, new texts
 * come through setRow() and new colours through changeEvent(). The button and the context menu
 * both end in restoreRequested() with the entry's id, and the row itself changes nothing in the
 * trash.
 */
#include "features/trash/TrashRow.h"

#include "base/text/UuidText.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *trashRowLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    // QLabel's automatic format would render a title that looks like rich text instead of showing
    // its characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// On the page's Base-coloured group a label draws with Text, elsewhere with WindowText.
void trashRowTint(QLabel *label, const QColor &color)
{
    QPalette tinted = label->palette();
    tinted.setColor(QPalette::WindowText, color);
    tinted.setColor(QPalette::Text, color);
    label->setPalette(tinted);
}


} // namespace

// Members are initialised in the order of their declaration, so m_texts and m_ownerHint must stay
// declared above the labels that take them as parent.
TrashRow::TrashRow(const TrashPageModel::Row &row, QWidget *parent)
    : QWidget(parent),
      m_symbol(new SymbolLabel(this)),
      m_texts(new QWidget(this)),
      m_title(trashRowLabel(m_texts, TextStyle::font(font(), TextStyle::Body, QFont::Medium))),
      m_summary(trashRowLabel(m_texts, TextStyle::font(font(), TextStyle::Callout))),
      m_dates(trashRowLabel(m_texts, TextStyle::font(font(), TextStyle::Caption))),
      m_id(trashRowLabel(m_texts, QFont())),
      m_ownerHint(new QWidget(m_texts)),
      m_ownerSymbol(new SymbolLabel(u"info.circle"_s, m_ownerHint)),
      m_ownerText(trashRowLabel(m_ownerHint, TextStyle::font(font(), TextStyle::Caption))),
      m_restore(new QPushButton(u"Wiederherstellen"_s, this))
{
    // Ten per cent larger than body text: a 10-point font and a scale of 1 give 11 points. The
    // fixed width below lets the texts start at the same place whatever the symbol.
    m_symbol->setPointSize(TextStyle::scale(TextStyle::Body) * font().pointSizeF() * 1.1);
    m_symbol->setFixedWidth(22);
    m_symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * TextStyle::scale(TextStyle::Caption2));
    m_id->setFont(mono);
    // Selectable text gives the label a context menu of its own, so a right click on the id offers
    // copying and does not reach the row's contextMenuEvent().
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ownerSymbol->setFont(m_ownerText->font());

    auto *hint = new QHBoxLayout(m_ownerHint);
    hint->setContentsMargins(0, 1, 0, 0);
    hint->setSpacing(4);
    hint->addWidget(m_ownerSymbol, 0, Qt::AlignTop);
    hint->addWidget(m_ownerText, 1);

    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins({});
    texts->setSpacing(3);
    for (QWidget *line : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_summary),
                          static_cast<QWidget *>(m_dates), static_cast<QWidget *>(m_id),
                          m_ownerHint}) {
        texts->addWidget(line);
    }
    // Lines stay together when the row is taller than they need.
    texts->addStretch(1);

    // Return on the focused button restores, as a press does.
    m_restore->setAutoDefault(true);
    // Reads the id at the press, so after setRow() the button asks for the entry now shown.
    connect(m_restore, &QPushButton::clicked, this,
            [this] { Q_EMIT restoreRequested(m_row.entryID); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_texts, 1);
    layout->addSpacing(8);
    layout->addWidget(m_restore, 0, Qt::AlignTop);

    applyColors();
    setRow(row);
}

void TrashRow::setRow(const TrashPageModel::Row &row)
{
    m_row = row;
    const QString id = uuidUpperText(row.entryID);
    m_symbol->setSymbol(row.symbolName);
    m_title->setText(row.title);
    m_summary->setText(row.summary);
    m_dates->setText(row.dates);
    m_id->setText(row.idLine);
    // Hiding the container takes symbol, text and top margin out of the layout together, so no gap
    // remains.
    m_ownerHint->setVisible(row.ownerHint.has_value());
    m_ownerText->setText(row.ownerHint.value_or(QString()));
    m_ownerHint->setObjectName(u"trashOwnerHint-"_s + id);
    m_restore->setObjectName(u"restore-"_s + id);
    Accessibility::setToolTip(*m_restore, row.restoreHelp);
    // One element for screen readers, as the lines read together.
    QStringList lines{row.title, row.summary, row.dates, row.idLine};
    if (row.ownerHint)
        lines.append(*row.ownerHint);
    m_texts->setAccessibleName(lines.join(u", "_s));
}

void TrashRow::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing. The id
    // is copied because setRow() may run while the menu is open.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QUuid entryID = m_row.entryID;
    menu->addAction(u"Wiederherstellen"_s, this, [this, entryID] {
        Q_EMIT restoreRequested(entryID);
    });
    menu->popup(event->globalPos());
}

void TrashRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tinting the labels sends PaletteChange to them and not to this row, so applyColors() does
    // not set itself off again.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TrashRow::applyColors()
{
    const QColor secondary = SystemColor::secondary(palette());
    m_symbol->setColor(secondary);
    // The title is left out and keeps the inherited text colour.
    for (QLabel *label : {m_summary, m_dates, m_id})
        trashRowTint(label, secondary);
    // Petrol is read from the palette in force, light or dark.
    const QColor petrol = Brand::color(Brand::Color::Petrol, Brand::appearanceOf(palette()));
    m_ownerSymbol->setColor(petrol);
    trashRowTint(m_ownerText, petrol);
}

#include "moc_TrashRow.cpp"
