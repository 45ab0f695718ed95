/*
 * Builds one box per flag when constructed: symbol, name, optional note, optional origin and, for
 * the card's own flags, a button that ends the flag. The boxes are not updated afterwards; a click
 * only calls the callback with the flag's ids, and changed flags need a new banner. Boxes and
 * buttons are also kept in lists, in the order of the flags, for the accessors.
 */
#include "features/organisation/FlagBanner.h"

#include "features/organisation/tags/TagChipText.h"
#include "features/organisation/tags/TagDisplayColor.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One flag: a tinted rounded box with a bar of the full colour at the leading edge.
class FlagBannerBox : public QWidget
{
public:
    FlagBannerBox(const std::optional<TagColor> &color, QWidget *parent)
        : QWidget(parent), m_color(color)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor color = TagDisplayColor::of(m_color, palette());
        // The same colour serves twice: faded to the fill opacity for the ground, then at full
        // strength for the bar.
        painter.setBrush(TagDisplayColor::faded(color, FlagBanner::fillOpacity));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // The bar is 4 wide and inset by 4 above and below, so a box 60 high gets a bar of 52 from
        // y = 4 to 56.
        QRectF bar(0, 4, 4, height() - 8);
        if (layoutDirection() == Qt::RightToLeft)
            bar.moveRight(width());
        painter.setBrush(color);
        painter.drawRoundedRect(bar, 2, 2);
    }

private:
    std::optional<TagColor> m_color;
};

// Names and notes are stored text, so they are shown as plain text and never interpreted as
// markup; long ones wrap inside the box.
QLabel *flagBannerLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

FlagBanner::FlagBanner(const QList<AppliedTag> &flags, RemoveFlag onRemove, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(6);
    for (const AppliedTag &flag : flags) {
        const TagDefinitionRecord &definition = flag.definition;
        auto *box = new FlagBannerBox(definition.color, this);
        // The box paints itself and has no text of its own, so this name describes it to screen
        // readers. boxLabels() reads the same name back.
        box->setAccessibleName(TagChipText::bannerLabel(flag));

        auto *symbol = new SymbolLabel(definition.symbolName(), box);
        symbol->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
        symbol->setColor(TagDisplayColor::of(definition.color, palette()));

        auto *lines = new QVBoxLayout;
        lines->setSpacing(1);
        lines->addWidget(flagBannerLabel(definition.displayName(),
                                         TextStyle::font(font(), TextStyle::Body, QFont::DemiBold), box));
        if (flag.assignment.note)
            lines->addWidget(flagBannerLabel(*flag.assignment.note, TextStyle::font(font(), TextStyle::Callout), box));
        if (const auto inherited = TagChipText::inheritedNote(flag.inheritedFrom)) {
            QLabel *origin = flagBannerLabel(*inherited, TextStyle::font(font(), TextStyle::Caption), box);
            origin->setForegroundRole(QPalette::PlaceholderText);
            lines->addWidget(origin);
        }

        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addLayout(lines, 1);
        // An inherited flag is assigned to another owner, so it cannot be ended from this card. An
        // empty callback also leaves the button out, so a click never calls an empty function.
        if (!flag.inheritedFrom && onRemove) {
            row->addSpacing(8);
            auto *done = new QPushButton(u"Hinweis erledigt"_s, box);
            done->setFont(TextStyle::font(font(), TextStyle::Callout));
            done->setToolTip(u"Flag entfernen – die Zuordnung bleibt als erledigt gespeichert"_s);
            // Callback and ids are captured by value, because the flag list is only borrowed for
            // the constructor while clicks come later. Each button carries the ids of its own
            // flag.
            connect(done, &QPushButton::clicked, this,
                    [onRemove, id = flag.assignment.definitionID, owner = flag.assignment.owner] { onRemove(id, owner); });
            row->addWidget(done, 0, Qt::AlignTop);
            m_doneButtons.append(done);
        }
        column->addWidget(box);
        m_boxes.append(box);
    }
    // Layouts skip hidden widgets, so an empty banner takes neither height nor spacing in the
    // card's column.
    if (flags.isEmpty())
        hide();
}

// Reads the names back from the boxes, so an empty banner yields an empty list.
QStringList FlagBanner::boxLabels() const
{
    QStringList labels;
    for (const QWidget *box : m_boxes)
        labels.append(box->accessibleName());
    return labels;
}

#include "moc_FlagBanner.cpp"
