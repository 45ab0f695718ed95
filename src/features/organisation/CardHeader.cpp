/*
 * Turns a CardHeaderModel into the widgets at the top of a card. The constructor stacks title
 * line, chips, banner and overview in one content widget and wraps that in a colour-marked frame.
 * titleLine() creates the text labels and stores them in members, which shownTitle() and
 * shownDetailLine() later read back, so both report what the labels hold rather than what the
 * model says. The helper classes above the constructor let two labels share a line when there is
 * room and stack them when there is not.
 */
#include "features/organisation/CardHeader.h"

#include "domain/values/DisplayText.h"
#include "features/organisation/ShortOverview.h"
#include "features/organisation/tags/TagChipRow.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/ColorMarkedFrame.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int cardHeaderBadgeSide = 40;

// The card kind's symbol in petrol on a mint circle; colours are read when painting.
class CardHeaderBadge : public QWidget
{
public:
    CardHeaderBadge(const QString &symbolName, QWidget *parent) : QWidget(parent), m_symbolName(symbolName)
    {
        setFixedSize(cardHeaderBadgeSide, cardHeaderBadgeSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::mint());
        painter.drawEllipse(QRectF(rect()));
        // The symbol takes its size from the title font, so it grows with the text while the
        // circle keeps its fixed side.
        const int side = QFontMetrics(TextStyle::font(font(), TextStyle::Title2)).ascent();
        // The size is in logical pixels; passing the device pixel ratio yields a pixmap that stays
        // sharp on high-density screens.
        const QPixmap symbol = SymbolIcon::icon(m_symbolName, Brand::petrol())
                                   .pixmap(QSize(side, side), devicePixelRatioF());
        // Centres the symbol: a side of 20 in the 40 pixel badge starts at (40 - 20) / 2 = 10 in
        // both directions.
        painter.drawPixmap((width() - side) / 2, (height() - side) / 2, symbol);
    }

private:
    QString m_symbolName;
};

/** Asks for its text in one line and wraps only when its row has less room. */
class CardHeaderLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A word-wrapping QLabel suggests a narrower, multi-line shape of its own choosing. Only the
    // width is replaced here, by that of the whole text in one line, and CardHeaderLine relies on
    // it to tell whether its parts fit side by side.
    QSize sizeHint() const override
    {
        QSize hint = QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        // A few pixels beyond the advance: wrapping measures the glyphs' overhang too.
        hint.setWidth(fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right()
                      + 2 * margin() + 4);
        return hint;
    }
};

/** Its parts side by side while their whole texts fit in one line, else each in lines of its own. */
class CardHeaderLine : public QWidget
{
public:
    explicit CardHeaderLine(QWidget *parent)
        : QWidget(parent), m_box(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_box->setContentsMargins({});
        m_box->setSpacing(0);
    }

    // Takes over the label as a child and appends it to the line. The earlier parts drop to
    // stretch 0 and the new one gets 1, so after two calls the first keeps its own width and the
    // second fills the rest.
    void add(QLabel *part)
    {
        part->setParent(this);
        m_parts.append(part);
        // The last part takes what is left of the line.
        for (QLabel *each : std::as_const(m_parts))
            m_box->setStretchFactor(each, 0);
        m_box->addWidget(part, 1, Qt::AlignTop);
    }
    bool isEmpty() const { return m_parts.isEmpty(); }

protected:
    // Chooses the direction anew at each width. Parts asking for 120 and 100 need 220: at a width
    // of 250 they stay side by side, at 200 they are stacked. The hints come from the text and not
    // from the current geometry, so stacking does not alter the sum and the choice cannot flip
    // back and forth.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        int oneLine = 0;
        for (const QLabel *part : std::as_const(m_parts))
            oneLine += part->sizeHint().width();
        // A single part has nothing to stack against, so it stays left to right and wraps within
        // its own label.
        const QBoxLayout::Direction direction = m_parts.size() < 2 || oneLine <= width()
            ? QBoxLayout::LeftToRight
            : QBoxLayout::TopToBottom;
        // Setting a direction invalidates the layout, so it is done only on a real change and not
        // on every resize step.
        if (m_box->direction() != direction)
            m_box->setDirection(direction);
    }

private:
    QBoxLayout *m_box;
    QList<QLabel *> m_parts;
};

// Makes a selectable label that shows its text literally. Word wrap also lowers the label's
// minimum width; without it, a long name would force the whole line to be as wide as the name.
QLabel *cardHeaderLabel(const QFont &font, QWidget *parent)
{
    auto *label = new CardHeaderLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The order of the addWidget calls is the order on the card. Chip row and overview are created
// only when there is something to show, so their pointers may stay null, whereas the banner always
// exists and hides itself when it gets no flags.
CardHeader::CardHeader(const CardHeaderModel &model, FlagBanner::RemoveFlag onRemoveFlag, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(10);
    stack->addWidget(titleLine());

    const QList<AppliedTag> chips = model.chipTags();
    if (!chips.isEmpty()) {
        m_chipRow = new TagChipRow(chips, CardHeaderModel::visibleChips, false, content);
        stack->addWidget(m_chipRow);
    }
    m_banner = new FlagBanner(model.bannerFlags(), std::move(onRemoveFlag), content);
    stack->addWidget(m_banner);
    if (model.summary) {
        m_overview = new ShortOverview(*model.summary, content);
        stack->addWidget(m_overview);
    }

    m_frame = new ColorMarkedFrame(content, this);
    m_frame->setMarking(ColorMarking::cardHeader(model.markerColor()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_frame);
}

// Builds the badge with the text column beside it and fills the label members as it goes. A label
// whose text is absent is not created, and its null pointer is what the later steps and the shown
// texts test.
QWidget *CardHeader::titleLine()
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins({});
    row->setSpacing(12);
    row->addWidget(new CardHeaderBadge(m_model.systemImage, line), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Title and detail differ in weight; two plain-text labels keep stored names from being read
    // as markup.
    auto *titleRow = new CardHeaderLine(line);
    m_title = cardHeaderLabel(TextStyle::font(font(), TextStyle::Title2, QFont::DemiBold), titleRow);
    m_title->setText(m_model.title);
    titleRow->add(m_title);
    if (const auto detail = m_model.shownTitleDetail()) {
        m_titleDetail = cardHeaderLabel(TextStyle::font(font(), TextStyle::Title2, QFont::Medium), titleRow);
        // The separator is part of the detail label's text, which lets shownTitle() join the two
        // labels without adding anything.
        m_titleDetail->setText(DisplayText::separator + *detail);
        titleRow->add(m_titleDetail);
    }
    // Long texts wrap rather than widening the card past its column.
    texts->addWidget(titleRow);

    if (const auto detailLine = m_model.detailLine()) {
        auto *detailRow = new CardHeaderLine(line);
        const QFont callout = TextStyle::font(font(), TextStyle::Callout);
        if (!detailLine->facts.isEmpty()) {
            m_facts = cardHeaderLabel(callout, detailRow);
            m_facts->setText(detailLine->facts);
            detailRow->add(m_facts);
        }
        if (!detailLine->subtitle.isEmpty()) {
            m_subtitle = cardHeaderLabel(callout, detailRow);
            m_subtitle->setForegroundRole(QPalette::PlaceholderText);
            // The separator is needed only after facts, so the facts label must be made first. A
            // subtitle standing alone starts the line without one.
            m_subtitle->setText(m_facts ? DisplayText::separator + detailLine->subtitle : detailLine->subtitle);
            detailRow->add(m_subtitle);
        }
        texts->addWidget(detailRow);
    }
    row->addLayout(texts, 1);
    return line;
}

QString CardHeader::shownTitle() const
{
    return m_title->text() + (m_titleDetail ? m_titleDetail->text() : QString());
}

QString CardHeader::shownDetailLine() const
{
    return (m_facts ? m_facts->text() : QString()) + (m_subtitle ? m_subtitle->text() : QString());
}

#include "moc_CardHeader.cpp"
