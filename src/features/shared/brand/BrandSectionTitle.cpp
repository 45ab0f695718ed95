/*
 * Lays out a heading from an optional symbol and a bold title. The symbol is a pixmap with its
 * colour fixed in it, so it is made again on a palette change, while the title label follows by
 * itself.
 */
#include "features/shared/brand/BrandSectionTitle.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

BrandSectionTitle::BrandSectionTitle(const QString &title, const std::optional<QString> &systemImage,
                                     QWidget *parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Whether there is a symbol is settled here; without one the label stays null and the title
    // starts at the edge.
    if (m_systemImage) {
        m_symbol = new QLabel(this);
        layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
        updateSymbol();
    }
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    // Changing a copy of the label's font keeps its family and size.
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addStretch();
    setAccessibleName(title);
}

QString BrandSectionTitle::title() const
{
    return m_title->text();
}

void BrandSectionTitle::setTitle(const QString &title)
{
    m_title->setText(title);
    // The accessible name is a separate copy of the title and has to change with it.
    setAccessibleName(title);
}

void BrandSectionTitle::changeEvent(QEvent *event)
{
    // The brand colour is read per palette, so a switch to dark redraws the symbol.
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}

void BrandSectionTitle::updateSymbol()
{
    // A palette change also reaches headings without a symbol.
    if (!m_symbol || !m_systemImage)
        return;
    // The symbol is a square as high as a line in the widget's own font.
    const int size = fontMetrics().height();
    m_symbol->setPixmap(SymbolIcon::icon(*m_systemImage, Brand::petrol()).pixmap(size, size));
}

#include "moc_BrandSectionTitle.cpp"
