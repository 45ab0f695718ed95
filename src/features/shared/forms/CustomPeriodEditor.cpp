#include "features/shared/forms/CustomPeriodEditor.h"

#include "domain/calendar/PeriodSelection.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int customPeriodEditorMinimumWidth = 260;

DateField *customPeriodDayEdit(const QString &title, QWidget *parent)
{
    auto *edit = new DateField(parent);
    edit->lineEdit()->setAccessibleName(title);
    edit->setProblemBelow(false);
    return edit;
}

} // namespace

CustomPeriodEditor::CustomPeriodEditor(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_from(customPeriodDayEdit(u"Von"_s, this))
    , m_to(customPeriodDayEdit(u"Bis"_s, this))
    , m_apply(new QPushButton(u"Übernehmen"_s, this))
    , m_problems(new InlineNotice(InlineNotice::Kind::Warning, this))
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(customPeriodEditorMinimumWidth);

    auto *headline = new QLabel(u"Eigener Zeitraum"_s, this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);

    auto *days = new QFormLayout;
    days->setContentsMargins({});
    days->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    days->addRow(u"Von"_s, m_from);
    days->addRow(u"Bis"_s, m_to);

    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &CustomPeriodEditor::apply);
    for (DateField *field : {m_from, m_to})
        connect(field, &DateField::problemChanged, this, &CustomPeriodEditor::showProblems);

    auto *layout = new QVBoxLayout(this);
    // Its height is the one its width asks for (fitHeight()), not the taller minimum a wrapping
    // warning has at its narrowest, which would spread the rest over the fields.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(headline);
    layout->addLayout(days);
    layout->addWidget(m_apply, 0, Qt::AlignRight);
    layout->addWidget(m_problems);
}

void CustomPeriodEditor::setPeriod(const PeriodSelection &period, CalendarDate today)
{
    for (DateField *field : {m_from, m_to})
        field->setToday(CustomPeriodDays::toQDate(today));
    setDays(CustomPeriodDays::startingAt(period, today));
}

CustomPeriodDays CustomPeriodEditor::days() const
{
    return {m_from->date(), m_to->date()};
}

void CustomPeriodEditor::setDays(const CustomPeriodDays &days)
{
    m_from->setDate(days.from);
    m_to->setDate(days.to);
}

void CustomPeriodEditor::popup(QWidget *anchor)
{
    // As wide as without a warning: a warning wraps and adds height below, never width.
    setFixedWidth(std::max(customPeriodEditorMinimumWidth, sizeHint().width()));
    fitHeight();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - width())));
        if (at.y() + height() > available.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
    }
    move(at);
    show();
    m_from->setFocus(Qt::PopupFocusReason);
}

void CustomPeriodEditor::apply()
{
    Q_EMIT applied(days().selection());
}

void CustomPeriodEditor::showProblems()
{
    QStringList lines;
    if (!m_from->problem().isEmpty())
        lines.append(u"Von: "_s + m_from->problem());
    if (!m_to->problem().isEmpty())
        lines.append(u"Bis: "_s + m_to->problem());
    m_problems->setText(lines.join(u'\n'));
}

void CustomPeriodEditor::fitHeight()
{
    // At the width it has: adjustSize() would measure a wrapping warning at the hint's width.
    resize(width(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
}

bool CustomPeriodEditor::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    // A warning came, went or wraps anew: the popup grows or shrinks at its bottom edge.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fitHeight();
    return handled;
}

void CustomPeriodEditor::keyPressEvent(QKeyEvent *event)
{
    // The date fields pass Return on, so it applies wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        apply();
        return;
    }
    QFrame::keyPressEvent(event);
}

#include "moc_CustomPeriodEditor.cpp"
