/*
 * Lays out the first chips of a tag list and, when some are left over, a button that opens all of
 * them in a popup. The constructor fixes the split between shown and hidden chips once, and the
 * row has no way to change its tags later. showAll() hands the kept list to the static popupAll(),
 * which builds and places the popup and can also serve callers that have no row.
 */
#include "features/organisation/tags/TagChipRow.h"

#include "features/organisation/tags/TagChip.h"
#include "features/organisation/tags/TagChipText.h"
#include "features/shared/brand/TextStyle.h"

#include <QtGui/QScreen>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TagChipRow::TagChipRow(const QList<AppliedTag> &tags, int visible, bool compact, QWidget *parent)
    : QWidget(parent), m_tags(tags)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(4);
    // With 5 tags and a limit of 3, hidden is 2: the loop adds chips 0 to 2 and the button reads
    // "+2". With 3 tags hidden is 0 and no button is made.
    const qsizetype hidden = TagChipText::hiddenCount(tags.size(), visible);
    for (qsizetype index = 0; index < tags.size() - hidden; ++index) {
        auto *chip = new TagChip(tags[index], compact, this);
        layout->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    if (hidden > 0) {
        m_overflow = new QToolButton(this);
        m_overflow->setAutoRaise(true);
        m_overflow->setText(TagChipText::overflowTitle(hidden));
        m_overflow->setFont(TextStyle::font(font(), TextStyle::Caption2, QFont::DemiBold));
        m_overflow->setToolTip(TagChipText::overflowHelp());
        m_overflow->setAccessibleName(TagChipText::overflowAccessibleName(hidden));
        m_overflow->setFocusPolicy(Qt::TabFocus);
        connect(m_overflow, &QToolButton::clicked, this, &TagChipRow::showAll);
        layout->addWidget(m_overflow, 0, Qt::AlignVCenter);
    }
    // Takes up spare width so that the chips stay together at the left.
    layout->addStretch(1);
    if (tags.isEmpty())
        hide();
}

int TagChipRow::listRowLimit(ListKind kind)
{
    return kind == ListKind::Visits ? 2 : 3;
}

void TagChipRow::showAll()
{
    // There is nothing to open when every chip fits, and a popup still on screen isn't opened
    // twice. m_popup is a QPointer, so it turns null by itself once the closed popup is deleted.
    if (!m_overflow || showsAll())
        return;
    m_popup = popupAll(m_tags, m_overflow, m_overflow->rect());
}

QFrame *TagChipRow::popupAll(const QList<AppliedTag> &tags, QWidget *parent, const QRect &anchor)
{
    // A popup window: a click outside or Esc closes it, and closing deletes it.
    auto *popup = new QFrame(parent, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAccessibleName(TagChipText::overflowHelp());
    auto *column = new QVBoxLayout(popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    for (const AppliedTag &tag : tags)
        column->addWidget(new TagChip(tag, false, popup), 0, Qt::AlignLeft);
    // The popup needs its final size before it is shown, as the placement below reads its width
    // and height.
    popup->adjustSize();

    QPoint position = parent->mapToGlobal(anchor.bottomLeft() + QPoint(0, 1));
    if (const QScreen *screen = parent->screen()) {
        const QRect available = screen->availableGeometry();
        // Keeps the popup on the screen: with available x from 0 to 1919 and a width of 200, a
        // wish for 1800 becomes 1719. The inner max covers a popup wider than the screen, since
        // std::clamp requires its lower bound not to exceed the upper.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - popup->width())));
        // Without room below, the popup's top edge goes its own height above the anchor's top.
        if (position.y() + popup->height() > available.bottom())
            position.setY(parent->mapToGlobal(anchor.topLeft()).y() - popup->height());
    }
    popup->move(position);
    popup->show();
    return popup;
}

bool TagChipRow::showsAll() const
{
    return m_popup && m_popup->isVisible();
}

#include "moc_TagChipRow.cpp"
