/*
 * Builds a scrolling form of four sections once, in the constructor, and afterwards only brings it
 * up to date. User input goes straight from the widgets' signals to the screen model; the model
 * answers with `changed`, and showModel() then reads its whole state back into the widgets. The
 * sections must be built before showModel() first runs, because it uses their widgets without
 * checking for null. Only the invitation's rows vary in number, so they are the one part that is
 * removed and created again while the page lives.
 */
#include "features/sync/PairingView.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/sync/PairingScreenModel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *pairingViewText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // QLabel's default format detects markup by itself, so a model text that looks like HTML would
    // be rendered; plain text shows it literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *pairingViewButton(const QString &text, const QString &symbol, const QString &name,
                               QWidget *parent)
{
    auto *button = new QPushButton(SymbolIcon::icon(symbol), text, parent);
    button->setObjectName(name);
    // In a dialog, push buttons are auto-default and Return may press one. Return in the code
    // field already has its own connection to check().
    button->setAutoDefault(false);
    return button;
}

// A button at the start of its own row, as wide as its text.
void pairingViewAddButton(FormSection *section, QPushButton *button)
{
    auto *line = new QHBoxLayout;
    line->addWidget(button);
    // The stretch absorbs the spare width, which the layout would otherwise offer to the button.
    line->addStretch(1);
    section->formLayout()->addRow(line);
}

} // namespace

PairingView::PairingView(PairingScreenModel *model, QWidget *parent)
    : QScrollArea(parent), m_model(model)
{
    // As a child of the view the model is deleted together with it, so callers must not delete it
    // or keep it beyond the view.
    m_model->setParent(this);
    QVBoxLayout *page = FormPage::install(*this);
    page->addWidget(codeSection());
    page->addWidget(invitationSection());
    page->addWidget(doneSection());
    page->addWidget(messageSection());
    page->addStretch(1);

    connect(m_model, &PairingScreenModel::changed, this, &PairingView::showModel);
    // The signal reports only later changes, so the first state has to be fetched by hand.
    showModel();
}

PairingView::~PairingView() = default;

QString PairingView::navigationTitle()
{
    return u"Mit Salon-Server verbinden"_s;
}

QWidget *PairingView::codeSection()
{
    auto *section = new FormSection(navigationTitle());
    m_code = new QLineEdit(section);
    m_code->setObjectName(u"pairingCode"_s);
    m_code->setAccessibleName(u"Einladungscode"_s);
    m_code->setPlaceholderText(u"VelmoCRM1.… hier einfügen"_s);
    // A code is typed exactly as given: no prediction, no capitals, nothing remembered.
    m_code->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                | Qt::ImhSensitiveData);
    // The system's fixed font brings its own size; the field's size is copied over so that the
    // code matches the rest of the form.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(m_code->font().pointSizeF());
    m_code->setFont(mono);
    // textEdited fires for the user's edits only. With textChanged, the setText() in showModel()
    // would call back into setCode().
    connect(m_code, &QLineEdit::textEdited, m_model, &PairingScreenModel::setCode);
    connect(m_code, &QLineEdit::returnPressed, m_model, &PairingScreenModel::check);
    section->addRow(u"Einladungscode"_s, m_code);

    m_check = pairingViewButton(u"Einladung prüfen"_s, u"checkmark.shield"_s, u"pairingCheck"_s, section);
    connect(m_check, &QPushButton::clicked, m_model, &PairingScreenModel::check);
    pairingViewAddButton(section, m_check);
    section->addFooter(
        u"Die Einladung erstellt der Salon-Server (einmalig gültig, zeitlich begrenzt). Vor dem "
        u"Verbinden weist der Server mit seinem Schlüssel nach, dass er zu dieser Einladung "
        u"gehört; erst danach wird die Einladung eingelöst und der Gerätezugang im Schlüsselbund "
        u"gespeichert."_s);
    return section;
}

// Starts with the connect button as its only row. showInvitationRows() inserts above it counting
// from position 0, so no fixed row may be added before the button.
QWidget *PairingView::invitationSection()
{
    m_invitation = new FormSection(u"Einladung"_s);
    m_connect = pairingViewButton(u"Identität prüfen und verbinden"_s, u"link"_s, u"pairingConnect"_s,
                                  m_invitation);
    connect(m_connect, &QPushButton::clicked, m_model, &PairingScreenModel::pair);
    pairingViewAddButton(m_invitation, m_connect);
    return m_invitation;
}

QWidget *PairingView::doneSection()
{
    m_done = new FormSection;
    // Symbol and title share this container. showModel() reaches it as the title's parent widget
    // to set the accessible name, so the label must stay its direct child.
    auto *title = new QWidget(m_done);
    title->setObjectName(u"pairingDone"_s);
    auto *line = new QHBoxLayout(title);
    line->setContentsMargins({});
    m_doneSymbol = new SymbolLabel(title);
    line->addWidget(m_doneSymbol);
    m_doneTitle = pairingViewText(title);
    line->addWidget(m_doneTitle, 1);
    m_done->addRow(title);
    m_doneServer = pairingViewText(m_done);
    m_done->addRow(u"Server"_s, m_doneServer);
    m_reopen = pairingViewButton(u"Erneut öffnen"_s, u"arrow.clockwise"_s, u"pairingReopen"_s, m_done);
    connect(m_reopen, &QPushButton::clicked, m_model, &PairingScreenModel::reopen);
    pairingViewAddButton(m_done, m_reopen);
    return m_done;
}

QWidget *PairingView::messageSection()
{
    m_messageSection = new FormSection;
    m_message = new InlineNotice(InlineNotice::Kind::Warning, m_messageSection);
    m_message->setObjectName(u"pairingMessage"_s);
    m_messageSection->addRow(m_message);
    return m_messageSection;
}

void PairingView::showModel()
{
    // setText() moves the cursor to the end and drops selection and undo history. Skipping equal
    // text keeps the cursor in place while someone types in the middle of a code.
    if (m_code->text() != m_model->code())
        m_code->setText(m_model->code());
    m_check->setEnabled(m_model->canCheck());

    showInvitationRows();
    m_invitation->setVisible(m_model->invitation().has_value());
    m_connect->setEnabled(m_model->canConnect());

    // The getters below are read even while paired() is empty; the section is then merely hidden.
    m_done->setVisible(m_model->paired().has_value());
    m_doneSymbol->setSymbol(m_model->pairedSymbol());
    m_doneTitle->setText(m_model->pairedTitle());
    m_doneTitle->parentWidget()->setAccessibleName(m_model->pairedTitle());
    m_doneServer->setText(m_model->pairedServer());
    m_reopen->setVisible(m_model->awaitsReopen());
    m_reopen->setEnabled(m_model->canReopen());

    // Visibility follows the optional and not the text, so a message that is present but empty
    // still shows its section.
    m_message->setText(m_model->message().value_or(QString()));
    m_messageSection->setVisible(m_model->message().has_value());
}

void PairingView::showInvitationRows()
{
    QStringList texts;
    const QList<PairingScreenModel::Row> shown = m_model->invitationRows();
    // Label and value are stored in turn, so two rows make four strings and the number of rows is
    // half the list's size.
    for (const PairingScreenModel::Row &row : shown)
        texts << row.label << row.value;
    // `changed` also arrives for other reasons, such as an edited code. Leaving here keeps the
    // existing labels and any text selected in them.
    if (texts == m_invitationTexts)
        return;
    // The rows sit above the connect button and are made anew for each invitation.
    QFormLayout *rows = m_invitation->formLayout();
    // removeRow() deletes the row's widgets and moves the rest up, so row 0 is the next one each
    // time. Four old strings run the loop for i = 0 and 2 and remove two rows. The count comes
    // from the old texts, which is why they are replaced only afterwards.
    for (qsizetype i = 0; i < m_invitationTexts.size(); i += 2)
        rows->removeRow(0);
    m_invitationTexts = texts;
    int position = 0;
    for (const PairingScreenModel::Row &row : shown) {
        auto *label = new QLabel(row.label, m_invitation);
        label->setTextFormat(Qt::PlainText);
        QLabel *value = pairingViewText(m_invitation);
        value->setText(row.value);
        value->setAccessibleName(row.label);
        label->setBuddy(value);
        rows->insertRow(position++, label, value);
    }
}

#include "moc_PairingView.cpp"
