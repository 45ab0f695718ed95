#include "features/pets/PetFactHistorySheet.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FormLoadErrorSection.h"
#include "features/shared/widgets/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/SheetFrame.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *factHistoryRowProperty = "factID";
constexpr const char *factHistoryActionProperty = "action";

QLabel *factHistoryLabel(const QString &text, QWidget *parent, TextStyle::Style style,
                         QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(parent->font(), style, weight));
    return label;
}

void factHistoryTint(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PetFactHistorySheet *PetFactHistorySheet::present(CRMRepository &repository, const QUuid &petID,
                                                  Edit edit, QWidget *parent)
{
    auto *sheet = new PetFactHistorySheet(repository, petID, std::move(edit), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

PetFactHistorySheet::PetFactHistorySheet(CRMRepository &repository, const QUuid &petID, Edit edit,
                                         QWidget *parent)
    : QDialog(parent), m_model(new PetFactHistoryModel(repository, petID, this)), m_edit(std::move(edit))
{
    setWindowTitle(u"Verlauf"_s);
    setWindowModality(Qt::WindowModal);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_message = new InlineNotice(InlineNotice::Kind::Warning, content);
    column->addWidget(m_message);
    m_loadError = new FormLoadErrorSection(content);
    column->addWidget(m_loadError);
    m_sectionsHolder = new QWidget(content);
    auto *holder = new QVBoxLayout(m_sectionsHolder);
    holder->setContentsMargins({});
    column->addWidget(m_sectionsHolder);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(u"Fertig"_s, QDialogButtonBox::AcceptRole);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    crmSheetFrame(this);

    connect(m_model, &PetFactHistoryModel::changed, this, &PetFactHistorySheet::showModel);
    showModel();
}

void PetFactHistorySheet::showModel()
{
    m_message->setText(m_model->message().value_or(QString()));
    m_loadError->setMessage(m_model->loadError());

    auto *sections = new QWidget(m_sectionsHolder);
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins({});
    column->setSpacing(12);
    for (const PetFactHistoryModel::Section &section : m_model->sections()) {
        auto *frame = new FormSection(section.title, sections);
        frame->setObjectName(section.kind.rawValue());
        for (const PetFactHistoryModel::Row &row : section.rows)
            frame->addRow(makeRow(row, frame));
        column->addWidget(frame);
    }
    // The old rows may hold the button whose click led here.
    disposeWidget(std::exchange(m_sections, sections));
    m_sectionsHolder->layout()->addWidget(sections);
}

QWidget *PetFactHistorySheet::makeRow(const PetFactHistoryModel::Row &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setProperty(factHistoryRowProperty, row.factID);
    auto *stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(3);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    QLabel *value = factHistoryLabel(row.value, widget, TextStyle::Body,
                                     row.isCurrent ? QFont::DemiBold : QFont::Normal);
    value->setObjectName(u"value"_s);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = value->font();
    font.setStrikeOut(row.isStruckThrough);
    value->setFont(font);
    first->addWidget(value, 0, Qt::AlignBaseline);
    if (row.isCurrent) {
        QLabel *current = factHistoryLabel(u"aktuell"_s, widget, TextStyle::Caption2, QFont::DemiBold);
        current->setObjectName(u"current"_s);
        factHistoryTint(current, Brand::accent());
        first->addWidget(current, 0, Qt::AlignBaseline);
    }
    first->addStretch(1);
    first->addSpacing(8);
    QLabel *status = factHistoryLabel(row.statusText, widget, TextStyle::Caption);
    status->setObjectName(u"status"_s);
    if (row.isProposed)
        factHistoryTint(status, SystemColor::warningText(palette()));
    else
        status->setForegroundRole(QPalette::PlaceholderText);
    first->addWidget(status, 0, Qt::AlignBaseline);
    stack->addLayout(first);

    QLabel *details = factHistoryLabel(row.details, widget, TextStyle::Caption);
    details->setObjectName(u"details"_s);
    details->setWordWrap(true);
    details->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(details);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (const PetFactHistoryModel::Action action : row.actions) {
        auto *button = new QToolButton(widget);
        button->setText(PetFactHistoryModel::actionTitle(action));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(TextStyle::font(widget->font(), TextStyle::Caption));
        button->setProperty(factHistoryActionProperty, int(action));
        connect(button, &QToolButton::clicked, this,
                [this, action, id = row.factID] { perform(action, id); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    stack->addLayout(buttons);
    return widget;
}

void PetFactHistorySheet::perform(PetFactHistoryModel::Action action, const QUuid &factID)
{
    if (action != PetFactHistoryModel::Action::Correct) {
        m_model->perform(action, factID);
        return;
    }
    // The opener shows the form in place of this sheet, so this one goes first.
    const Edit edit = m_edit;
    accept();
    if (edit)
        edit(factID);
}

QStringList PetFactHistorySheet::sectionTitles() const
{
    QStringList titles;
    if (!m_sections)
        return titles;
    for (FormSection *section : m_sections->findChildren<FormSection *>(Qt::FindDirectChildrenOnly))
        titles.append(section->findChild<QLabel *>()->text());
    return titles;
}

QWidget *PetFactHistorySheet::row(const QUuid &factID) const
{
    if (!m_sections)
        return nullptr;
    for (QWidget *widget : m_sections->findChildren<QWidget *>()) {
        if (widget->property(factHistoryRowProperty) == factID)
            return widget;
    }
    return nullptr;
}

QToolButton *PetFactHistorySheet::button(const QUuid &factID, PetFactHistoryModel::Action action) const
{
    QWidget *widget = row(factID);
    if (!widget)
        return nullptr;
    for (QToolButton *button : widget->findChildren<QToolButton *>()) {
        if (button->property(factHistoryActionProperty) == int(action))
            return button;
    }
    return nullptr;
}

void PetFactHistorySheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->setShown(true);
}

void PetFactHistorySheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_model->setShown(false);
}
