/*
 * Builds a centred notice as one column of fixed width: symbol, bold title, greyed paragraphs and
 * last the location in a monospaced font. The constructor fills the column and keeps a pointer to
 * it, so that addAction can later append a button below the location. The texts are also kept as
 * strings, so a caller can read them without searching the labels.
 */
#include "app/NoticePanel.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/menus/MenuEntry.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Plain text, so that characters such as < in a path or message are not read as markup.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

NoticePanel::NoticePanel(const QString &title, const QString &symbolName,
                         const QStringList &paragraphs, const QString &location, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout), m_title(title), m_texts(paragraphs)
{
    m_texts.append(location);

    auto *symbol = new SymbolLabel(symbolName, this);
    // Sizes follow the panel's font: at 10 points the symbol gets 35 and the location 8.5.
    symbol->setPointSize(font().pointSizeF() * 3.5);
    symbol->setColor(palette().color(QPalette::PlaceholderText));

    QLabel *titleLabel = paragraph(title, this);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleLabel->setFont(titleFont);

    m_column->setSpacing(12);
    m_column->addWidget(symbol, 0, Qt::AlignHCenter);
    m_column->addWidget(titleLabel);
    for (const QString &text : paragraphs) {
        QLabel *label = paragraph(text, this);
        label->setForegroundRole(QPalette::PlaceholderText);
        m_column->addWidget(label);
    }
    QLabel *path = paragraph(location, this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    path->setFont(mono);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_column->addWidget(path);

    // A readable measure in the middle of the window; a fixed width lets the texts wrap to
    // their full height.
    auto *content = new QWidget(this);
    // Until now the column belonged to no widget; setting it here makes content the parent of the
    // symbol and labels.
    content->setLayout(m_column);
    content->setFixedWidth(contentWidth);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(content);
    row->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch();
    outer->addLayout(row);
    outer->addStretch();
}

// The button becomes a child of content through the column, and the caller connects its click.
QPushButton *NoticePanel::addAction(const QString &text)
{
    auto *button = new QPushButton(MenuEntry::menuText(text), this);
    m_column->addSpacing(8);
    m_column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

#include "moc_NoticePanel.cpp"
