#include "features/import/ImportDisputeDelegate.h"

#include "features/import/DisputeRowContent.h"
#include "features/import/ImportDisputesModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QToolTip>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int disputePadding = 6;
constexpr int disputeGap = 4;
constexpr int disputeIndent = 8;
constexpr int disputeHeadingTop = 10;
// The picker's room for its arrow and frame beside the longest entry.
constexpr int disputePickerChrome = 40;
constexpr int disputePickerMinWidth = 160;

struct DisputeFonts
{
    explicit DisputeFonts(const QFont &body)
        : heading(TextStyle::font(body, TextStyle::Body, QFont::Bold)),
          title(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          callout(TextStyle::font(body, TextStyle::Callout)), body(body), headingMetrics(heading),
          titleMetrics(title), calloutMetrics(callout), bodyMetrics(body)
    {
    }

    int pickerHeight() const { return bodyMetrics.height() + 10; }

    QFont heading;
    QFont title;
    QFont callout;
    QFont body;
    QFontMetrics headingMetrics;
    QFontMetrics titleMetrics;
    QFontMetrics calloutMetrics;
    QFontMetrics bodyMetrics;
};

/** The fonts of the last body font asked for: a long list is measured with one set. */
const DisputeFonts &disputeFonts(const QFont &body)
{
    static std::optional<DisputeFonts> kept;
    if (!kept || kept->body != body || kept->body.resolveMask() != body.resolveMask())
        kept.emplace(body);
    return *kept;
}

int disputeDetailsTop(const DisputeFonts &fonts)
{
    return disputePadding + fonts.titleMetrics.height() + disputeGap;
}

} // namespace

QString ImportDisputeDelegate::pendingText()
{
    return u"Wird gespeichert …"_s;
}

QRect ImportDisputeDelegate::pickerRect(const QRect &rowRect, const QModelIndex &index, const QFont &font)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row || row->isHeading())
        return {};
    const DisputeFonts &fonts = disputeFonts(font);
    const int top = rowRect.top() + disputeDetailsTop(fonts)
                    + int(row->content.details.size()) * (fonts.calloutMetrics.height() + disputeGap);
    const int left = rowRect.left() + disputeIndent
                     + fonts.bodyMetrics.horizontalAdvance(DisputeRowContent::pickerLabel()) + 8;
    int widest = disputePickerMinWidth - disputePickerChrome;
    for (const DisputeRowContent::Entry &entry : row->content.entries)
        widest = std::max(widest, fonts.bodyMetrics.horizontalAdvance(entry.text));
    const int width = std::min(widest + disputePickerChrome, rowRect.right() - disputeIndent - left);
    return {left, top, std::max(width, 0), fonts.pickerHeight()};
}

QString ImportDisputeDelegate::plainText(const QModelIndex &index)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row)
        return {};
    if (row->isHeading())
        return row->text();
    QStringList lines{row->content.title};
    lines.append(row->content.details);
    lines.append(DisputeRowContent::pickerLabel() + u": "_s + row->text());
    return lines.join(u'\n');
}

QSize ImportDisputeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    const DisputeFonts &fonts = disputeFonts(option.font);
    if (row->isHeading())
        return {160, disputeHeadingTop + fonts.headingMetrics.height() + disputePadding};
    const int details = int(row->content.details.size());
    return {160, disputeDetailsTop(fonts) + details * (fonts.calloutMetrics.height() + disputeGap)
                     + fonts.pickerHeight() + disputePadding};
}

void ImportDisputeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const DisputeFonts &fonts = disputeFonts(option.font);
    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    const int left = option.rect.left() + disputeIndent;
    const int right = option.rect.right() - disputeIndent;
    if (row->isHeading()) {
        const QString text = row->text();
        ListRowPainting::drawRuns(painter, {{text, fonts.heading, fonts.headingMetrics, primary}}, left,
                                  option.rect.top() + disputeHeadingTop + fonts.headingMetrics.ascent(),
                                  right);
        painter->restore();
        return;
    }
    ListRowPainting::paintGround(painter, option, option.rect, std::nullopt);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect.adjusted(1, 1, -1, -1);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    int top = option.rect.top() + disputePadding;
    ListRowPainting::drawRuns(painter, {{row->content.title, fonts.title, fonts.titleMetrics, primary}},
                              left, top + fonts.titleMetrics.ascent(), right);
    top = option.rect.top() + disputeDetailsTop(fonts);
    for (const QString &detail : row->content.details) {
        ListRowPainting::drawRuns(painter, {{detail, fonts.callout, fonts.calloutMetrics, primary}}, left,
                                  top + fonts.calloutMetrics.ascent(), right);
        top += fonts.calloutMetrics.height() + disputeGap;
    }

    const QRect picker = pickerRect(option.rect, index, option.font);
    const QString label = DisputeRowContent::pickerLabel();
    const int baseline = picker.top() + (picker.height() - fonts.bodyMetrics.height()) / 2
                         + fonts.bodyMetrics.ascent();
    ListRowPainting::drawRuns(painter, {{label, fonts.body, fonts.bodyMetrics, primary}}, left, baseline,
                              picker.left());
    QStyleOptionComboBox combo;
    combo.initFrom(option.widget);
    combo.rect = picker;
    combo.currentText = row->text();
    combo.editable = false;
    combo.frame = true;
    combo.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
    if (row->pendingIndex >= 0)
        combo.state &= ~QStyle::State_Enabled;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, option.widget);
    if (row->pendingIndex >= 0) {
        const QString pending = pendingText();
        ListRowPainting::drawRuns(painter, {{pending, fonts.callout, fonts.calloutMetrics, secondary}},
                                  picker.right() + 10, baseline, right);
    }
    painter->restore();
}

bool ImportDisputeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!event || !view || !row || row->isHeading() || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Cut lines are read whole here; stored text never becomes markup.
    QToolTip::showText(event->globalPos(), PlainToolTip::html(plainText(index)), view->viewport(),
                       option.rect);
    return true;
}
