#include "features/import/ImportDisputeDelegate.h"

#include "features/import/DisputeRowContent.h"
#include "features/import/ImportDisputesModel.h"
#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int disputePadding = 6;
constexpr int disputeGap = 4;
constexpr int disputeIndent = 8;
constexpr int disputeHeadingTop = 10;
constexpr int disputeLabelGap = 8;
constexpr int disputePickerMinWidth = 160;
constexpr int disputeWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// Past this many measured texts the memo starts afresh, so plan after plan cannot pile up.
constexpr qsizetype disputeMemoLimit = 50'000;

/**
 * The heights of texts wrapped at a width, remembered by text: a long list is measured again
 * on every width change and every layout, and most of its texts fit on one line, which their
 * remembered single-line width tells without laying them out.
 */
class DisputeTextMemo
{
    static constexpr char16_t latin1 = 256;
    static constexpr std::array<qreal, latin1> unmeasured()
    {
        std::array<qreal, latin1> advances{};
        advances.fill(std::numeric_limits<qreal>::quiet_NaN());
        return advances;
    }

public:
    explicit DisputeTextMemo(const QFontMetrics &metrics) : m_metrics(metrics), m_exact(metrics) {}

    int height(const QString &text, int width)
    {
        if (fits(text, width))
            return m_metrics.height();
        Entry &entry = entryOf(text);
        if (entry.wrappedAt != width) {
            entry.wrappedAt = width;
            entry.wrappedHeight =
                m_metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1'000'000), disputeWrap, text).height();
        }
        return entry.wrappedHeight;
    }

    int advance(const QString &text) { return entryOf(text).advance; }
    /** Whether the text takes one line at that width; shaped only when its characters do not tell. */
    bool fits(const QString &text, int width) { return fitsByCharacters(text, width) || advance(text) <= width; }

private:
    /**
     * The first showing of a thousand rows would shape each of their texts. A text of Latin
     * letters and common signs whose characters' own widths add up to well within the width
     * takes one line: kerning and ligatures mostly narrow it, and the margin covers the rare
     * pair that widens.
     */
    bool fitsByCharacters(const QString &text, int width)
    {
        const qreal room = (width - 2) / 1.02;
        qreal sum = 0;
        for (const QChar c : text) {
            const qreal advance = c.unicode() < latin1 ? latin1Advance(c) : characterAdvance(c);
            if (advance < 0)
                return false;
            sum += advance;
            if (sum > room)
                return false;
        }
        return true;
    }

    /** The advance of a character that may be measured alone; -1 for one that may not. */
    qreal characterAdvance(QChar c)
    {
        const QChar::Script script = c.script();
        const QChar::Category category = c.category();
        if (c.isSurrogate() || category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph
            || (script != QChar::Script_Common && script != QChar::Script_Latin
                && script != QChar::Script_Inherited))
            return -1;
        auto found = m_characters.constFind(c.unicode());
        if (found == m_characters.cend())
            found = m_characters.insert(c.unicode(), m_exact.horizontalAdvance(c));
        return *found;
    }

    // A thousand rows hold some hundred thousand characters, nearly all of them Latin-1:
    // those are looked up in a table instead of asking the character tables and a hash each time.
    qreal latin1Advance(QChar c)
    {
        qreal &advance = m_latin1[c.unicode()];
        if (std::isnan(advance))
            advance = characterAdvance(c);
        return advance;
    }

    struct Entry
    {
        int advance = 0;
        int wrappedAt = -1;
        int wrappedHeight = 0;
    };

    Entry &entryOf(const QString &text)
    {
        // Plan after plan brings new texts; past the limit the memo starts afresh.
        if (m_entries.size() > disputeMemoLimit)
            m_entries.clear();
        auto found = m_entries.find(text);
        // Rounded up: a text as wide as its rounded-down width would wrap, and its second line
        // would be cut off.
        if (found == m_entries.end())
            found = m_entries.insert(text, {int(std::ceil(m_exact.horizontalAdvance(text))), -1, 0});
        return *found;
    }

    QFontMetrics m_metrics;
    QFontMetricsF m_exact;
    QHash<char16_t, qreal> m_characters;
    std::array<qreal, latin1> m_latin1 = unmeasured();
    QHash<QString, Entry> m_entries;
};

struct DisputeFonts
{
    explicit DisputeFonts(const QFont &body)
        : heading(TextStyle::font(body, TextStyle::Body, QFont::Bold)),
          title(TextStyle::font(body, TextStyle::Body, QFont::DemiBold)),
          callout(TextStyle::font(body, TextStyle::Callout)), body(body), headingMetrics(heading),
          titleMetrics(title), calloutMetrics(callout), bodyMetrics(body), headingTexts(headingMetrics),
          titleTexts(titleMetrics), calloutTexts(calloutMetrics), bodyTexts(bodyMetrics)
    {
    }

    QFont heading;
    QFont title;
    QFont callout;
    QFont body;
    QFontMetrics headingMetrics;
    QFontMetrics titleMetrics;
    QFontMetrics calloutMetrics;
    QFontMetrics bodyMetrics;
    DisputeTextMemo headingTexts;
    DisputeTextMemo titleTexts;
    DisputeTextMemo calloutTexts;
    DisputeTextMemo bodyTexts;
    /** The style the picker's frame was measured in, and what the frame adds to its entry. */
    QPointer<QStyle> chromeStyle;
    QSize chrome;
};

/** The fonts of the last body font asked for, with what was measured in them. */
DisputeFonts &disputeFonts(const QFont &body)
{
    static std::optional<DisputeFonts> kept;
    if (!kept || kept->body != body || kept->body.resolveMask() != body.resolveMask())
        kept.emplace(body);
    return *kept;
}

/** Where the parts of a dispute's row lie, relative to the row's top left. */
struct DisputeRowLayout
{
    QList<QRect> details;
    QRect title;
    QRect label;
    QRect picker;
    /** The picker's text inside its frame: the chosen entry, wrapped when the row is narrow. */
    QRect pickerText;
    int height = 0;
};

/** What the picker's frame adds to its entry's width and height, in the application's style. */
QSize pickerChrome(DisputeFonts &fonts)
{
    QStyle *style = QApplication::style();
    if (fonts.chromeStyle == style)
        return fonts.chrome;
    QStyleOptionComboBox combo;
    combo.editable = false;
    combo.frame = true;
    const int lineHeight = fonts.bodyMetrics.height();
    const QSize framed = style->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(0, lineHeight), nullptr);
    combo.rect = QRect(0, 0, 1'000, framed.height());
    const QRect trialField = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, nullptr);
    fonts.chromeStyle = style;
    fonts.chrome = {std::max(framed.width(), combo.rect.width() - trialField.width()),
                    std::max(framed.height() - lineHeight, 0)};
    return fonts.chrome;
}

/** The top of the picker's line, below the title and the detail lines; their places go to `layout`. */
int disputeTextsBottom(const ImportDisputesModel::Row &row, int width, DisputeFonts &fonts,
                       DisputeRowLayout *layout)
{
    int top = disputePadding;
    const int titleHeight = fonts.titleTexts.height(row.content.title, width);
    if (layout)
        layout->title = {disputeIndent, top, width, titleHeight};
    top += titleHeight + disputeGap;
    for (const QString &detail : row.content.details) {
        const int height = fonts.calloutTexts.height(detail, width);
        if (layout)
            layout->details.append({disputeIndent, top, width, height});
        top += height + disputeGap;
    }
    return top;
}

/**
 * Whether the picker, as wide as its widest entry, is too wide to stand beside its label. An
 * entry whose characters tell that it fits is not shaped, so measuring a thousand rows shapes
 * hardly any of their entries.
 */
bool pickerUnderLabel(const ImportDisputesModel::Row &row, int width, QSize chrome, DisputeFonts &fonts)
{
    const int beside = width - fonts.bodyTexts.advance(DisputeRowContent::pickerLabel()) - disputeLabelGap;
    if (disputePickerMinWidth > beside)
        return true;
    return std::any_of(row.content.entries.cbegin(), row.content.entries.cend(),
                       [&](const DisputeRowContent::Entry &entry) {
                           return !fonts.bodyTexts.fits(entry.text, beside - chrome.width());
                       });
}

/**
 * The rows are measured and drawn with the application's style, as pickerRect() must find the
 * picker without a view; the detail lines and the picker's entry wrap at the row's width.
 */
DisputeRowLayout disputeRowLayout(const ImportDisputesModel::Row &row, int rowWidth, DisputeFonts &fonts)
{
    DisputeRowLayout layout;
    const int width = std::max(rowWidth - 2 * disputeIndent, 1);
    const int top = disputeTextsBottom(row, width, fonts, &layout);

    // The picker is as wide as its longest entry, so that any pick shows whole and in place.
    int widest = 0;
    for (const DisputeRowContent::Entry &entry : row.content.entries)
        widest = std::max(widest, fonts.bodyTexts.advance(entry.text));
    const QSize chrome = pickerChrome(fonts);
    const int lineHeight = fonts.bodyMetrics.height();
    const int needed = std::max(widest + chrome.width(), disputePickerMinWidth);
    const int labelWidth = fonts.bodyTexts.advance(DisputeRowContent::pickerLabel());

    // Too narrow beside its label, the picker goes under it, as wide as the row allows.
    const bool underLabel = pickerUnderLabel(row, width, chrome, fonts);
    const int pickerLeft = underLabel ? disputeIndent : disputeIndent + labelWidth + disputeLabelGap;
    const int pickerTop = underLabel ? top + lineHeight + disputeGap : top;
    const int room = underLabel ? width : width - labelWidth - disputeLabelGap;
    const int pickerWidth = std::max(std::min(needed, room), 1);
    const int textWidth = std::max(pickerWidth - chrome.width(), 1);
    // As tall as its tallest entry, so that a pick never changes the row's height.
    int textHeight = lineHeight;
    for (const DisputeRowContent::Entry &entry : row.content.entries)
        textHeight = std::max(textHeight, fonts.bodyTexts.height(entry.text, textWidth));
    layout.picker = {pickerLeft, pickerTop, pickerWidth, textHeight + chrome.height()};
    layout.label = {disputeIndent, underLabel ? top : pickerTop + (layout.picker.height() - lineHeight) / 2,
                    labelWidth, lineHeight};
    QStyleOptionComboBox combo;
    combo.editable = false;
    combo.frame = true;
    combo.rect = layout.picker;
    const QRect field =
        QApplication::style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, nullptr);
    layout.pickerText = {field.left(), field.top() + (field.height() - textHeight) / 2, textWidth, textHeight};
    layout.height = layout.picker.bottom() + 1 + disputePadding;
    return layout;
}

/**
 * The height disputeRowLayout() gives the row. Beside its label the picker is as wide as its
 * widest entry, so each entry takes one line: found so, the row's entries are not shaped.
 */
int disputeRowHeight(const ImportDisputesModel::Row &row, int rowWidth, DisputeFonts &fonts)
{
    const int width = std::max(rowWidth - 2 * disputeIndent, 1);
    const QSize chrome = pickerChrome(fonts);
    if (pickerUnderLabel(row, width, chrome, fonts))
        return disputeRowLayout(row, rowWidth, fonts).height;
    return disputeTextsBottom(row, width, fonts, nullptr) + fonts.bodyMetrics.height() + chrome.height()
           + disputePadding;
}

/** The width rows are laid out at: the view's, also while the view asks for a row's size. */
int disputeRowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

} // namespace

QString ImportDisputeDelegate::pendingText()
{
    return u"Wird gespeichert …"_s;
}

int ImportDisputeDelegate::rowHeight(const QModelIndex &index, int rowWidth, const QFont &font)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row)
        return 0;
    DisputeFonts &fonts = disputeFonts(font);
    if (row->isHeading())
        return disputeHeadingTop + fonts.headingTexts.height(row->text(), std::max(rowWidth - 2 * disputeIndent, 1))
               + disputePadding;
    return disputeRowHeight(*row, rowWidth, fonts);
}

QRect ImportDisputeDelegate::pickerRect(const QRect &rowRect, const QModelIndex &index, const QFont &font)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row || row->isHeading())
        return {};
    return disputeRowLayout(*row, rowRect.width(), disputeFonts(font)).picker.translated(rowRect.topLeft());
}

QRect ImportDisputeDelegate::pickerTextRect(const QRect &rowRect, const QModelIndex &index, const QFont &font)
{
    const ImportDisputesModel::Row *row = ImportDisputesModel::rowAt(index);
    if (!row || row->isHeading())
        return {};
    return disputeRowLayout(*row, rowRect.width(), disputeFonts(font)).pickerText.translated(rowRect.topLeft());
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
    if (!ImportDisputesModel::rowAt(index))
        return QStyledItemDelegate::sizeHint(option, index);
    return {disputePickerMinWidth, rowHeight(index, disputeRowWidth(option), option.font)};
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
    DisputeFonts &fonts = disputeFonts(option.font);
    const QColor primary = ListRowPainting::primary(option);
    const QColor secondary = ListRowPainting::secondary(option);
    const int left = option.rect.left() + disputeIndent;
    const int right = option.rect.right() - disputeIndent;
    if (row->isHeading()) {
        painter->setPen(primary);
        painter->setFont(fonts.heading);
        painter->drawText(QRect(left, option.rect.top() + disputeHeadingTop, right - left + 1,
                                option.rect.height() - disputeHeadingTop),
                          disputeWrap, row->text());
        painter->restore();
        return;
    }
    ListRowPainting::paintGround(painter, option, option.rect, std::nullopt);
    const DisputeRowLayout layout = disputeRowLayout(*row, option.rect.width(), fonts);
    const QPoint origin = option.rect.topLeft();
    painter->setPen(primary);
    painter->setFont(fonts.title);
    painter->drawText(layout.title.translated(origin), disputeWrap, row->content.title);
    painter->setFont(fonts.callout);
    for (qsizetype line = 0; line < layout.details.size(); ++line)
        painter->drawText(layout.details[line].translated(origin), disputeWrap, row->content.details[line]);

    const QString label = DisputeRowContent::pickerLabel();
    const QRect labelRect = layout.label.translated(origin);
    ListRowPainting::drawRuns(painter, {{label, fonts.body, fonts.bodyMetrics, primary}}, labelRect.left(),
                              labelRect.top() + fonts.bodyMetrics.ascent(), right);
    const QRect picker = layout.picker.translated(origin);
    QStyleOptionComboBox combo;
    if (option.widget)
        combo.initFrom(option.widget);
    combo.editable = false;
    combo.frame = true;
    combo.rect = picker;
    combo.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
    if (row->pendingIndex >= 0)
        combo.state &= ~QStyle::State_Enabled;
    QStyle *style = QApplication::style();
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
    // The entry is drawn here rather than as the combo's label, which would cut it to one line.
    const bool enabled = combo.state & QStyle::State_Enabled;
    painter->setPen(option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter->setFont(fonts.body);
    painter->drawText(layout.pickerText.translated(origin), disputeWrap, row->text());
    if (row->pendingIndex >= 0) {
        const QString pending = pendingText();
        const int baseline = layout.pickerText.translated(origin).top() + fonts.bodyMetrics.ascent();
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
    // The row's text to read whole; stored text never becomes markup.
    QToolTip::showText(event->globalPos(), PlainToolTip::html(plainText(index)), view->viewport(),
                       option.rect);
    return true;
}

#include "moc_ImportDisputeDelegate.cpp"
