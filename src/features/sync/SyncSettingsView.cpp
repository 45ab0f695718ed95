/*
 * Builds the page of three form sections once and afterwards only refreshes it. User actions go
 * straight to the model; its changed() signal leads back to showModel(), which writes the whole
 * state into the existing widgets. Count and server rows vary in number and are therefore rebuilt
 * by showRows(), while the token section holds the widgets of all its states and shows or hides
 * them. The sections must exist before the first showModel(), which uses their widgets unchecked.
 * The test label, the server heading and the footer are set during construction and not refreshed.
 */
#include "features/sync/SyncSettingsView.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/StatusLine.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *syncSettingsButton(const QString &text, const QString &symbol, const QString &name,
                                QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (!symbol.isEmpty())
        button->setIcon(SymbolIcon::icon(symbol));
    // The name is kept as a property because it cannot be read back from the finished icon.
    button->setProperty("symbolName", symbol);
    button->setObjectName(name);
    // In a dialog, an auto-default button could be pressed by Enter in the token field, on top of
    // the save that Enter already triggers.
    button->setAutoDefault(false);
    return button;
}

// Plain text keeps values such as a salon name or device label from being read as markup, and they
// can be selected for copying.
QLabel *syncSettingsText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The layout makes the line the parent of each button. showModel() relies on this when it hides a
// whole line through parentWidget(), and the stretch keeps the buttons together at the leading
// edge.
QWidget *syncSettingsButtonLine(const QList<QPushButton *> &buttons, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    for (QPushButton *button : buttons)
        layout->addWidget(button);
    layout->addStretch(1);
    return line;
}

} // namespace

SyncSettingsView::SyncSettingsView(SyncSettingsModel *model, QWidget *parent)
    : QScrollArea(parent), m_model(model)
{
    // The view takes ownership, so the caller must neither delete the model nor share it with a
    // view that outlives this one.
    m_model->setParent(this);
    setObjectName(u"syncSettings"_s);
    QVBoxLayout *page = FormPage::install(*this);
    page->addWidget(statusSection());
    page->addWidget(serverSection());
    page->addWidget(tokenSection());
    page->addStretch(1);

    connect(m_model, &SyncSettingsModel::changed, this, &SyncSettingsView::showModel);
    showModel();
    applyColors();
}

SyncSettingsView::~SyncSettingsView() = default;

QString SyncSettingsView::navigationTitle()
{
    return u"Synchronisation"_s;
}

FormSection *SyncSettingsView::statusSection()
{
    auto *section = new FormSection(u"Status"_s);
    section->setObjectName(u"statusSection"_s);
    // Decided once: on a production server neither label is created, and applyColors() has nothing
    // to colour.
    if (m_model->isTestServer()) {
        auto *label = new QWidget(section);
        label->setObjectName(u"syncTestLabel"_s);
        auto *layout = new QHBoxLayout(label);
        layout->setContentsMargins({});
        m_testSymbol = new SymbolLabel(u"testtube.2"_s, label);
        m_testText = new QLabel(SyncSettingsModel::testLabel(), label);
        m_testText->setTextFormat(Qt::PlainText);
        m_testText->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
        layout->addWidget(m_testSymbol);
        layout->addWidget(m_testText, 1);
        section->addRow(label);
    }
    m_status = new StatusLine(m_model->statusText(), m_model->statusSymbol(), m_model->statusTone(), section);
    m_status->setObjectName(u"syncStatus"_s);
    section->addRow(m_status);
    m_restoreNotice = new InlineNotice(InlineNotice::Kind::Warning, section);
    m_restoreNotice->setObjectName(u"restoreNotice"_s);
    section->addRow(m_restoreNotice);
    // Filled here: rows inserted into a form that was never laid out can come out flat.
    m_countRows = {section, section->formLayout()->rowCount(), {}};
    showRows(m_countRows, m_model->countRows());

    m_conflicts = syncSettingsButton(u"Konflikte anzeigen"_s, u"exclamationmark.2"_s,
                                     u"showConflicts"_s, section);
    connect(m_conflicts, &QPushButton::clicked, m_model, &SyncSettingsModel::showConflicts);
    // The rows from here on lie below the counters and move when their number changes, so they are
    // addressed by widget and not by index.
    section->addRow(syncSettingsButtonLine({m_conflicts}, section));
    m_failedChanges = syncSettingsButton(u"Fehlerhafte Änderungen anzeigen"_s,
                                         u"exclamationmark.triangle"_s, u"showFailedChanges"_s, section);
    connect(m_failedChanges, &QPushButton::clicked, m_model, &SyncSettingsModel::showFailedChanges);
    section->addRow(syncSettingsButtonLine({m_failedChanges}, section));
    m_check = syncSettingsButton(u"Verbindung prüfen"_s, u"network"_s, u"checkConnection"_s, section);
    connect(m_check, &QPushButton::clicked, m_model, &SyncSettingsModel::checkConnection);
    m_syncNow = syncSettingsButton(u"Jetzt synchronisieren"_s, u"arrow.triangle.2.circlepath"_s,
                                   u"syncNow"_s, section);
    connect(m_syncNow, &QPushButton::clicked, m_model, &SyncSettingsModel::syncNow);
    section->addRow(syncSettingsButtonLine({m_check, m_syncNow}, section));
    return section;
}

FormSection *SyncSettingsView::serverSection()
{
    auto *section = new FormSection(m_model->serverHeader());
    section->setObjectName(u"serverSection"_s);
    // These rows are the first of their section, so the block starts at 0.
    m_serverRows = {section, 0, {}};
    showRows(m_serverRows, m_model->serverRows());
    return section;
}

FormSection *SyncSettingsView::tokenSection()
{
    m_token = new FormSection(u"Gerätezugang"_s);
    m_token->setObjectName(u"tokenSection"_s);
    m_storedValue = syncSettingsText(u"im Schlüsselbund gespeichert"_s, m_token);
    m_storedValue->setObjectName(u"tokenStored"_s);
    m_token->addRow(u"Gerätezugang"_s, m_storedValue);
    m_replace = syncSettingsButton(u"Gerätezugang ersetzen …"_s, u"key"_s, u"replaceToken"_s, m_token);
    // The order matters: startReplacing() emits changed(), which makes showModel() show the
    // field's row, and only then can the field take the focus.
    connect(m_replace, &QPushButton::clicked, this, [this] {
        m_model->startReplacing();
        m_field->setFocus(Qt::OtherFocusReason);
    });
    m_token->addRow(syncSettingsButtonLine({m_replace}, m_token));

    m_field = new QLineEdit(m_token);
    m_field->setObjectName(u"tokenField"_s);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(u"Gerätezugang (Token) eingeben"_s);
    m_field->setAccessibleName(u"Gerätezugang"_s);
    // Asks the input method not to store, predict or capitalise what is typed; a token has to
    // arrive exactly as entered.
    m_field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText
                                 | Qt::ImhNoAutoUppercase);
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited reports only edits by the user. With textChanged, the setText() call in
    // showModel() would feed back into the model.
    connect(m_field, &QLineEdit::textEdited, m_model, &SyncSettingsModel::setTokenText);
    connect(m_field, &QLineEdit::returnPressed, m_model, &SyncSettingsModel::saveToken);
    m_field->installEventFilter(this);
    m_token->addRow(m_field);

    // Created without a text, because the wording depends on whether a token is already stored;
    // showModel() fills it in.
    m_save = syncSettingsButton({}, u"key"_s, u"saveToken"_s, m_token);
    connect(m_save, &QPushButton::clicked, m_model, &SyncSettingsModel::saveToken);
    m_cancel = syncSettingsButton(u"Abbrechen"_s, {}, u"cancelToken"_s, m_token);
    connect(m_cancel, &QPushButton::clicked, m_model, &SyncSettingsModel::cancelReplacing);
    m_entryButtons = syncSettingsButtonLine({m_save, m_cancel}, m_token);
    m_token->addRow(m_entryButtons);

    m_message = syncSettingsText({}, m_token);
    m_message->setObjectName(u"tokenMessage"_s);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_token->addRow(m_message);
    m_provisioning = new InlineNotice(InlineNotice::Kind::Warning, m_token);
    m_provisioning->setObjectName(u"provisioningProblem"_s);
    m_token->addRow(m_provisioning);
    m_token->addFooter(m_model->footer())->setObjectName(u"tokenFooter"_s);
    return m_token;
}

// Runs after every change, including each keystroke in the token field, so each step must be
// harmless when nothing has changed.
void SyncSettingsView::showModel()
{
    m_status->setStatus(m_model->statusText(), m_model->statusSymbol(), m_model->statusTone());
    m_restoreNotice->setText(m_model->restoreNotice());
    showRows(m_countRows, m_model->countRows());
    // Hides the line around the button and not just the button, so that no empty line stays behind
    // in the form.
    m_conflicts->parentWidget()->setVisible(m_model->showsConflictsButton());
    m_failedChanges->parentWidget()->setVisible(m_model->showsFailedChangesButton());
    const bool canRun = m_model->canRun();
    m_check->setEnabled(canRun);
    m_syncNow->setEnabled(canRun);
    showRows(m_serverRows, m_model->serverRows());

    using TokenState = SyncSettingsModel::TokenState;
    const TokenState state = m_model->tokenState();
    QFormLayout *tokenRows = m_token->formLayout();
    // Stored shows the value and the replace button; Replacing and Entry show the field and its
    // buttons instead. Whole form rows are switched, so that their labels and spacing go too.
    tokenRows->setRowVisible(m_storedValue, state == TokenState::Stored);
    tokenRows->setRowVisible(m_replace->parentWidget(), state == TokenState::Stored);
    tokenRows->setRowVisible(m_field, state != TokenState::Stored);
    tokenRows->setRowVisible(m_entryButtons, state != TokenState::Stored);
    // In the Entry state there is no stored token to go back to, so only saving is offered.
    m_cancel->setVisible(state == TokenState::Replacing);
    m_save->setText(m_model->saveButtonText());
    m_save->setEnabled(m_model->canSaveToken());
    // While the user types, both texts are already equal, and setting the text again would move
    // the cursor to the end. They differ after a save or cancel, when the model has cleared its
    // text and the field must follow.
    if (m_field->text() != m_model->tokenText())
        m_field->setText(m_model->tokenText());
    m_message->setText(m_model->message().value_or(QString()));
    tokenRows->setRowVisible(m_message, m_model->message().has_value());
    m_provisioning->setText(m_model->provisioningProblem());
    tokenRows->setRowVisible(m_provisioning, !m_model->provisioningProblem().isEmpty());
}

// Replaces the rows of one block and leaves the rest of the form alone. Unchanged rows return
// early, which also keeps a text selection in a value alive across the engine's frequent signals.
void SyncSettingsView::showRows(RowBlock &block, const QList<SyncSettingsModel::Row> &rows)
{
    if (rows == block.shown)
        return;
    QFormLayout *layout = block.section->formLayout();
    // Removes at the same index each time, because the rows below move up. With first 3 and three
    // rows shown, row 3 is removed three times; four new rows then take the places 3 to 6.
    // removeRow() also deletes the widgets.
    for (qsizetype i = 0; i < block.shown.size(); ++i)
        layout->removeRow(block.first);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *title = new QLabel(rows[i].label, block.section);
        title->setTextFormat(Qt::PlainText);
        layout->insertRow(block.first + int(i), title, syncSettingsText(rows[i].value, block.section));
    }
    // Must match what is in the form, since its size tells the next call how many rows to remove.
    block.shown = rows;
}

// Picks the shade of purple for a light or dark palette, so it has to run again whenever the
// palette changes.
void SyncSettingsView::applyColors()
{
    if (!m_testText)
        return;
    const QColor purple = SystemColor::color(SystemColor::Purple, SystemColor::isDark(palette()));
    m_testSymbol->setColor(purple);
    QPalette textPalette = m_testText->palette();
    textPalette.setColor(QPalette::WindowText, purple);
    m_testText->setPalette(textPalette);
}

bool SyncSettingsView::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the field leaves a replacement as "Abbrechen" does.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_model->tokenState() == SyncSettingsModel::TokenState::Replacing) {
        m_model->cancelReplacing();
        // Consumes the key, so that the same Esc does not also close a surrounding dialog.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void SyncSettingsView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // The counters are refreshed each time the page appears, not only when it is built.
    m_model->shown();
}

void SyncSettingsView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        // The status itself is the same as before; it is set again only because the palette
        // changed.
        m_status->setStatus(m_model->statusText(), m_model->statusSymbol(), m_model->statusTone());
    }
}

#include "moc_SyncSettingsView.cpp"
