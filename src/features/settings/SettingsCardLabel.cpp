#include "features/settings/SettingsCardLabel.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/sync/LineLimitedLabel.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

QPixmap settingsCardTile(const QString &systemImage, qreal ratio)
{
    const int size = SettingsCardLabel::tileSize;
    QPixmap tile(QSize(size, size) * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size, size), 7, 7);
    painter.fillPath(shape, Brand::petrol());
    const int symbol = 16;
    const QRect symbolRect((size - symbol) / 2, (size - symbol) / 2, symbol, symbol);
    SymbolIcon::icon(systemImage, Qt::white).paint(&painter, symbolRect);
    return tile;
}

} // namespace

SettingsCardLabel::SettingsCardLabel(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *tile = new QLabel(this);
    tile->setPixmap(settingsCardTile(systemImage, devicePixelRatioF()));
    tile->setFixedSize(tileSize, tileSize);
    // Read out are the title and the summary; the tile only decorates.
    tile->setAccessibleName(QString());
    row->addWidget(tile, 0, Qt::AlignTop);

    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(1);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    m_column->addWidget(titleLabel);
    m_summary = new LineLimitedLabel(2, this);
    m_summary->setFont(TextStyle::font(font(), TextStyle::Callout));
    QPalette secondary = m_summary->palette();
    secondary.setColor(QPalette::WindowText, SystemColor::secondary(palette()));
    m_summary->setPalette(secondary);
    m_column->addWidget(m_summary);
    row->addLayout(m_column, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    describe();
}

QString SettingsCardLabel::summaryText() const
{
    return m_showsStatus ? m_status->text() : m_summary->fullText();
}

void SettingsCardLabel::setSummary(const QString &text)
{
    if (m_status)
        m_status->hide();
    m_showsStatus = false;
    m_summary->show();
    m_summary->setFullText(text);
    describe();
}

void SettingsCardLabel::setSummary(const QString &text, const QString &symbolName, StatusTone tone)
{
    if (!m_status) {
        m_status = new StatusLine(text, symbolName, tone, this);
        m_status->setFont(TextStyle::font(font(), TextStyle::Callout));
        m_column->addWidget(m_status);
    }
    m_status->setStatus(text, symbolName, tone);
    m_status->show();
    m_showsStatus = true;
    m_summary->hide();
    describe();
}

void SettingsCardLabel::describe()
{
    setAccessibleName(m_title);
    setAccessibleDescription(summaryText());
}
