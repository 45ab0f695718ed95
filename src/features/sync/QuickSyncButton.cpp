/*
 * A push button that paints its own label so that it can shrink to fit. Model changes arrive in
 * refresh(), clicks go to the model's synchronizeNow(). The fitted font and text are kept in
 * m_shown, which fitLabel() renews and paintEvent() only reads, so whatever alters text, font,
 * style or width must lead to fitLabel().
 */
#include "features/sync/QuickSyncButton.h"

#include "features/shared/brand/TextStyle.h"
#include "features/sync/SyncTestBadgeModel.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

using namespace Qt::StringLiterals;

namespace {

// Together these give six sizes: a 12 point font is tried at 12, 11.4, 10.8, 10.2, 9.6 and 9.
constexpr qreal quickSyncSmallestScale = 0.75;
constexpr qreal quickSyncScaleStep = 0.05;
// Room left and right of the label inside the bevel.
constexpr int quickSyncLabelInset = 4;

} // namespace

QuickSyncButton::QuickSyncButton(SyncEngine &engine, QWidget *parent)
    : QPushButton(parent), m_model(new SyncTestBadgeModel(engine, nullptr, this))
{
    setObjectName(u"quickSync"_s);
    // The small control size of the sidebar.
    setFont(TextStyle::font(font(), TextStyle::Callout));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(SyncTestBadgeModel::buttonHelpText());
    connect(this, &QPushButton::clicked, m_model, &SyncTestBadgeModel::synchronizeNow);
    connect(m_model, &SyncTestBadgeModel::changed, this, &QuickSyncButton::refresh);
    refresh();
}

QuickSyncButton::Fit QuickSyncButton::fit(const QString &text, const QFont &font, int width)
{
    QFont sized = font;
    const qreal fullSize = font.pointSizeF();
    // Repeated subtraction drifts slightly below 0.75; the tolerance keeps that last step in the
    // loop.
    for (qreal scale = 1.0; scale >= quickSyncSmallestScale - 1e-9; scale -= quickSyncScaleStep) {
        sized.setPointSizeF(fullSize * scale);
        if (QFontMetrics(sized).horizontalAdvance(text) <= width)
            return {sized, text};
    }
    // Nothing fitted, so the text is cut at exactly the smallest size.
    sized.setPointSizeF(fullSize * quickSyncSmallestScale);
    return {sized, QFontMetrics(sized).elidedText(text, Qt::ElideRight, width)};
}

void QuickSyncButton::fitLabel()
{
    m_shown = fit(text(), font(), labelRect().width());
}

QSize QuickSyncButton::minimumSizeHint() const
{
    // The label shrinks and is cut, so the sidebar may be narrower than the full label.
    const QSize full = sizeHint();
    // A button 24 pixels high may thus be squeezed to 48 pixels wide.
    return {full.height() * 2, full.height()};
}

void QuickSyncButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without text the style draws only the bevel; otherwise its full-size label would lie under
    // the fitted one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setFont(m_shown.font);
    painter.drawItemText(labelRect(), Qt::AlignCenter | Qt::TextSingleLine, option.palette,
                         isEnabled(), m_shown.text, QPalette::ButtonText);
}

void QuickSyncButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fitLabel();
}

void QuickSyncButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // A new font changes the text's width, a new style the room inside the bevel.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLabel();
}

void QuickSyncButton::refresh()
{
    setText(m_model->buttonLabel());
    setAccessibleName(m_model->buttonLabel());
    setEnabled(m_model->isButtonEnabled());
    // Must follow setText(), because it measures the button's current text.
    fitLabel();
    update();
}

// Fitting and painting share this rectangle, so the label is measured for the place it is drawn
// in. Contents 100 pixels wide leave 92 for the label.
QRect QuickSyncButton::labelRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return contents.adjusted(quickSyncLabelInset, 0, -quickSyncLabelInset, 0);
}

#include "moc_QuickSyncButton.cpp"
