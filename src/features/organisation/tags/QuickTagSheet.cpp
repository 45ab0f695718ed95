/*
 * Builds a dialog around a sheet model and keeps the two in step. A widget signal calls a setter
 * of the model, the model emits changed(), and showModel() writes the whole state back to the
 * widgets. The round trip ends because the model's setters ignore equal values and the colour
 * picker's setSelection() emits nothing. requestCreate() closes the dialog once the model reports
 * success. Showing the dialog registers it as an open form; hiding or destroying it ends that
 * registration.
 */
#include "features/organisation/tags/QuickTagSheet.h"

#include "domain/tags/QuickTagRequest.h"
#include "domain/tags/TagIcon.h"
#include "features/organisation/tags/ColorChoice.h"
#include "features/organisation/tags/QuickTagPreview.h"
#include "features/organisation/tags/QuickTagSheetModel.h"
#include "features/organisation/tags/TagIconButton.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int quickSheetWidth = 400;
constexpr int quickSheetMargin = 20;
constexpr int quickSheetSpacing = 14;
constexpr int quickSheetIconColumns = 7;

QLabel *quickSheetCaption(const QString &text, TextStyle::Style style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(label->font(), style));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

QuickTagSheet *QuickTagSheet::present(CRMRepository &repository, const QuickTagRequest &request,
                                      QWidget *parent)
{
    // open() returns at once, while the sheet is still showing. It is deleted after closing, so a
    // caller that keeps the returned pointer must not use it past that point.
    auto *sheet = new QuickTagSheet(repository, request, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QuickTagSheet::QuickTagSheet(CRMRepository &repository, const QuickTagRequest &request,
                             QWidget *parent)
    : QDialog(parent), m_model(std::make_unique<QuickTagSheetModel>(repository, request))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_model->title());
    setFixedWidth(quickSheetWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(quickSheetMargin, quickSheetMargin, quickSheetMargin,
                               quickSheetMargin);
    layout->setSpacing(quickSheetSpacing);
    // Wrapped lines ask for their height at a narrow width; the sheet sizes itself instead.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    auto *title = new QLabel(m_model->title(), this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);

    // A flag gets the symbol grid and no colour row, a group the reverse. m_color and m_colorRow
    // stay null for a flag and m_iconButtons stays empty for a group, which showModel() relies on.
    if (m_model->isFlag()) {
        addSymbolGrid(*layout);
        m_name = new LabeledTextField(u"Name (optional)"_s,
                                      u"z. B. „Beißt“ – leer: nur Symbol"_s, this);
    } else {
        m_name = new LabeledTextField(u"Name der Gruppe"_s, u"z. B. Stammkunden"_s, this);
    }
    m_name->field()->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    connect(m_name, &LabeledTextField::textEdited, this,
            [this](const QString &text) { m_model->setName(text); });
    layout->addWidget(m_name);

    if (!m_model->isFlag())
        addColorRow(*layout);

    m_existing = new InlineNotice(InlineNotice::Kind::Information, this);
    m_existing->setFont(TextStyle::font(m_existing->font(), TextStyle::Callout));
    layout->addWidget(m_existing);

    auto *previewRow = new QHBoxLayout;
    previewRow->setSpacing(8);
    previewRow->addWidget(quickSheetCaption(u"Vorschau"_s, TextStyle::Caption, this));
    // The preview refers to the model that m_model owns. Members are destroyed before the base
    // class deletes the child widgets, so the preview outlives the model for a moment and must not
    // touch it while being destroyed.
    m_preview = new QuickTagPreview(*m_model, this);
    previewRow->addWidget(m_preview);
    previewRow->addStretch(1);
    layout->addLayout(previewRow);

    m_lookupError = new InlineNotice(InlineNotice::Kind::Warning, this);
    layout->addWidget(m_lookupError);
    m_message = new InlineNotice(InlineNotice::Kind::Warning, this);
    layout->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Abbrechen"_s, this);
    // Push buttons in a dialog are auto-default in Qt, so this one would take over the Enter key
    // while it has the focus. Switched off, Enter stays with the create button.
    m_cancel->setAutoDefault(false);
    // "&" would mark a shortcut letter.
    m_create = new QPushButton(u"Erstellen && zuweisen"_s, this);
    m_create->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &QuickTagSheet::requestCreate);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);

    // Connected once all widgets exist, because showModel() writes to nearly all of them. The
    // direct call below then fills in the starting state, for which no signal arrives.
    connect(m_model.get(), &QuickTagSheetModel::changed, this, &QuickTagSheet::showModel);
    showModel();
    m_name->field()->setFocus();
}

QuickTagSheet::~QuickTagSheet()
{
    // When the base destructor runs, hideEvent() of this class can no longer be reached, so a
    // sheet destroyed while visible has to leave the registry here. After a normal close this does
    // nothing.
    leaveRegistry();
}

QLineEdit *QuickTagSheet::nameField() const
{
    return m_name->field();
}

void QuickTagSheet::requestCreate()
{
    // The method is public and can be called while the button is disabled, so the condition is
    // checked here as well.
    if (!m_model->canCreate())
        return;
    // A failure needs no branch: create() stores the message and emits changed(), and showModel()
    // displays it while the sheet stays open.
    if (m_model->create())
        accept();
}

void QuickTagSheet::addSymbolGrid(QVBoxLayout &layout)
{
    auto *symbols = new QWidget(this);
    auto *column = new QVBoxLayout(symbols);
    column->setContentsMargins({});
    column->setSpacing(6);
    column->addWidget(quickSheetCaption(u"Symbol"_s, TextStyle::Callout, symbols));
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    // A QButtonGroup is exclusive by default, so checking one symbol releases the one before.
    auto *group = new QButtonGroup(this);
    const QStringList choices = TagIcon::choices();
    for (qsizetype index = 0; index < choices.size(); ++index) {
        auto *button = new TagIconButton(choices[index], symbols);
        button->setFixedWidth(38);
        group->addButton(button);
        // The symbol is copied into the lambda, since choices ends with this method and the clicks
        // come later.
        connect(button, &TagIconButton::clicked, this,
                [this, symbol = choices[index]] { m_model->setIcon(symbol); });
        // The grid fills row by row: with 7 columns, index 9 lands in row 1, column 2.
        grid->addWidget(button, static_cast<int>(index / quickSheetIconColumns),
                        static_cast<int>(index % quickSheetIconColumns));
        m_iconButtons.append(button);
    }
    // The buttons use columns 0 to 6. The empty column 7 takes the spare width, which keeps them
    // together at the leading edge.
    grid->setColumnStretch(quickSheetIconColumns, 1);
    column->addLayout(grid);
    layout.addWidget(symbols);
}

void QuickTagSheet::addColorRow(QVBoxLayout &layout)
{
    m_colorRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_colorRow);
    row->setContentsMargins({});
    row->setSpacing(8);
    row->addWidget(quickSheetCaption(u"Farbe"_s, TextStyle::Callout, m_colorRow));
    // A group is offered no empty colour, so the picker comes without its "Keine Farbe" button.
    m_color = new ColorChoice(false, m_colorRow);
    connect(m_color, &ColorChoice::selectionChanged, this,
            [this](const std::optional<TagColor> &color) { m_model->setColor(color); });
    row->addWidget(m_color, 1);
    layout.addWidget(m_colorRow);
}

void QuickTagSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A sheet restored after minimising gets a show event too. It still holds its registration
    // then, and the check keeps it from being counted twice. 0 means not registered.
    if (m_registration == 0) {
        m_registration = OpenFormRegistry::shared().formOpened(windowTitle());
        // Earlier calls skipped the registry because there was no registration yet; this one
        // reports whether a name has already been entered.
        showModel();
    }
}

void QuickTagSheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising hides spontaneously; the sheet is still open then.
    if (!event->spontaneous())
        leaveRegistry();
}

void QuickTagSheet::leaveRegistry()
{
    // std::exchange() sets the member to 0 before formClosed() runs, so hideEvent() followed by
    // the destructor closes the registration once.
    if (m_registration != 0)
        OpenFormRegistry::shared().formClosed(std::exchange(m_registration, 0));
}

void QuickTagSheet::showModel()
{
    m_name->setText(m_model->name());
    // An exclusive group ignores setChecked(false) on its checked button; that button goes off
    // when the new one is checked. The order of the buttons therefore does not matter here.
    for (QAbstractButton *button : std::as_const(m_iconButtons))
        button->setChecked(static_cast<TagIconButton *>(button)->symbolName() == m_model->icon());
    if (m_color) {
        m_color->setSelection(m_model->color());
        // A reused group keeps its colour.
        m_colorRow->setEnabled(m_model->canChooseColor());
    }
    m_existing->setText(m_model->existingText().value_or(QString()));
    m_lookupError->setText(m_model->lookupError().value_or(QString()));
    m_message->setText(m_model->message().value_or(QString()));
    m_preview->refresh();
    m_create->setEnabled(m_model->canCreate());
    // Only the name counts as unsaved input, and it is taken as typed, so a single blank is
    // already a change. Picking a symbol or colour alone is not.
    if (m_registration != 0)
        OpenFormRegistry::shared().setHasChanges(m_registration, !m_model->name().isEmpty());
    // Lines come and go with the input; the sheet keeps its width and fits its height.
    resize(quickSheetWidth, heightForWidth(quickSheetWidth));
}

#include "moc_QuickTagSheet.cpp"
