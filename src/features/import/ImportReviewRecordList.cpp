/*
 * Paints the open records as rows of one list view, with a private model for the data and a
 * private delegate for drawing, size and tooltip. setRecords() filters the incoming lines, hands
 * them to the model and then fits the widget's height to the row count. The delegate reads the
 * record straight from the model through recordAt(), while the tooltip takes the joined text from
 * data(). Row height depends on the fonts alone, and both the uniform item sizes and the height
 * calculation build on that.
 */
#include "features/import/ImportReviewRecordList.h"

#include "features/lists/ListRowPainting.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int reviewRecordPadding = 5;
constexpr int reviewRecordGap = 2;
constexpr int reviewRecordIndent = 6;
// Upper limit of the widget's height in pixels; a longer list scrolls.
constexpr int reviewRecordsMaxHeight = 360;

using ReviewRecord = ImportReviewContent::Line;

class ReviewRecordModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The full reset makes the view drop its selection and current row, and it ends the life of
    // pointers that recordAt() gave out before.
    void setRecords(QList<ReviewRecord> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }
    // Null for an invalid index, a foreign model or a row out of range. A dynamic_cast is used
    // since the class has no Q_OBJECT, which qobject_cast would need; it also turns the null model
    // of an invalid index into null. The pointer refers into the model's list, so use it at once
    // and do not store it.
    static const ReviewRecord *recordAt(const QModelIndex &index)
    {
        const auto *model = dynamic_cast<const ReviewRecordModel *>(index.model());
        if (!model || index.row() < 0 || index.row() >= model->m_records.size())
            return nullptr;
        return &model->m_records[index.row()];
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: a valid parent is a record, and records have no children.
        return parent.isValid() ? 0 : int(m_records.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const ReviewRecord *record = recordAt(index);
        if (!record || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        // Both lines as one text, for the tooltip and for assistive tools. The delegate does not
        // draw from it.
        return QString(record->label + u'\n' + record->text);
    }

private:
    QList<ReviewRecord> m_records;
};

// The metrics are built from the fonts above them, and members are initialised in the order of
// declaration, so the fonts must stay declared first.
struct ReviewRecordFonts
{
    explicit ReviewRecordFonts(const QFont &body)
        : headline(TextStyle::font(body, TextStyle::Body, QFont::Medium)),
          caption(TextStyle::font(body, TextStyle::Caption)), headlineMetrics(headline),
          captionMetrics(caption)
    {
    }

    QFont headline;
    QFont caption;
    QFontMetrics headlineMetrics;
    QFontMetrics captionMetrics;
};

class ReviewRecordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Must not depend on the index, because the view measures one row for all. With line heights
    // of 17 and 14 a row takes 2 * 5 + 17 + 2 + 14 = 43 pixels. paint() has to step down by the
    // same amounts.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const ReviewRecordFonts fonts(option.font);
        return {160, 2 * reviewRecordPadding + fonts.headlineMetrics.height() + reviewRecordGap
                         + fonts.captionMetrics.height()};
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ReviewRecord *record = ReviewRecordModel::recordAt(index);
        if (!record)
            return;
        painter->save();
        ListRowPainting::paintGround(painter, option, option.rect, std::nullopt);
        const ReviewRecordFonts fonts(option.font);
        const int left = option.rect.left() + reviewRecordIndent;
        const int right = option.rect.right() - reviewRecordIndent;
        int top = option.rect.top() + reviewRecordPadding;
        // The text position is a baseline, hence the ascent added to the top of the line.
        ListRowPainting::drawRuns(painter, {{record->label, fonts.headline, fonts.headlineMetrics,
                                             ListRowPainting::primary(option)}},
                                  left, top + fonts.headlineMetrics.ascent(), right);
        top += fonts.headlineMetrics.height() + reviewRecordGap;
        // On a selected row the second line takes the same colour as the headline instead of the
        // warning colour.
        const QColor open = option.state & QStyle::State_Selected
                                ? ListRowPainting::primary(option)
                                : SystemColor::warningText(option.palette);
        ListRowPainting::drawRuns(painter, {{record->text, fonts.caption, fonts.captionMetrics, open}},
                                  left, top + fonts.captionMetrics.ascent(), right);
        painter->restore();
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (!event || !view || event->type() != QEvent::ToolTip || !ReviewRecordModel::recordAt(index))
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Given the viewport and the row's rectangle, Qt hides the tip once the pointer leaves
        // this row.
        QToolTip::showText(event->globalPos(), PlainToolTip::html(index.data().toString()),
                           view->viewport(), option.rect);
        return true;
    }
};

} // namespace

ImportReviewRecordList::ImportReviewRecordList(QWidget *parent) : QListView(parent)
{
    setObjectName(u"reviewRecords"_s);
    // A view does not own its model or delegate, so both get the list as parent. setRecords()
    // casts model() to this type without a check; no other model may be set.
    setModel(new ReviewRecordModel(this));
    setItemDelegate(new ReviewRecordDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setAccessibleName(u"Offene Einträge"_s);
}

void ImportReviewRecordList::setRecords(const QList<ImportReviewContent::Line> &records)
{
    // Callers may pass all review lines; counts, notes, errors and runs are dropped here.
    QList<ReviewRecord> kept;
    std::copy_if(records.cbegin(), records.cend(), std::back_inserter(kept),
                 [](const ReviewRecord &line) { return line.kind == ReviewRecord::Kind::Record; });
    static_cast<ReviewRecordModel *>(model())->setRecords(std::move(kept));
    const int frame = 2 * frameWidth();
    const int rows = recordCount();
    // Measured after the model has its new rows. Without rows sizeHintForRow() returns -1, hence
    // the zero. With 43 pixel rows and a frame of 1, five rows give 2 + 215 = 217, while ten would
    // give 432 and are held at 360.
    const int height = frame + (rows > 0 ? rows * sizeHintForRow(0) : 0);
    setFixedHeight(std::min(height, reviewRecordsMaxHeight));
    setVisible(rows > 0);
}

int ImportReviewRecordList::recordCount() const
{
    return model()->rowCount();
}

#include "moc_ImportReviewRecordList.cpp"
