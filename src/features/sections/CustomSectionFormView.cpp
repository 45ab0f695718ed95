/*
 * Lays out the form for one card section and ties its two fields to a model that holds the draft.
 * The content widget is built first and handed to the sheet; the constructor then finds the fields
 * in it, fills them from the draft and connects them only afterwards, so later input flows one
 * way, from the fields into the model. A load error disables both fields and shows its reason
 * above them.
 */
#include "features/sections/CustomSectionFormView.h"

#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/shared/widgets/CaptionLabel.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int sectionTextLines = 20;

/** The load error, "Titel" and "Text"; the view finds its parts again by type. */
QWidget *sectionFormContent(UserDefaults *defaults)
{
    // Created without a parent and passed on to the sheet's constructor. The view looks its parts
    // up by type, so a second QLineEdit or NoteTextView in here would make that lookup ambiguous.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(new FormLoadErrorSection(content));

    auto *titleSection = new FormSection(u"Titel"_s, content);
    auto *title = new QLineEdit(titleSection);
    // The header names the field; typed titles stay exactly as typed.
    title->setAccessibleName(u"Titel"_s);
    title->setPlaceholderText(u"z. B. Bemerkungen, Pflegehinweise"_s);
    title->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    titleSection->addRow(title);
    column->addWidget(titleSection);

    auto *textSection = new FormSection(u"Text"_s, content);
    const QString prompt = u"Text (optional)"_s;
    NoteTextView *text = nullptr;
    // Both branches yield a NoteTextView, the type the constructor searches for. Without defaults
    // there are no stored switches to follow.
    if (defaults) {
        text = new NoteEditor(u"Text"_s, prompt, sectionTextLines,
                              *defaults, textSection);
    } else {
        text = new NoteTextView(prompt, sectionTextLines, textSection);
        text->setAccessibleName(u"Text"_s);
        text->setOptions(TextInputOptions());
    }
    textSection->addRow(text);
    textSection->addRow(new CaptionLabel(
        u"Zeilenumbrüche bleiben erhalten. Der Abschnitt gehört nur zu dieser Karte."_s,
        textSection));
    column->addWidget(textSection);
    column->addStretch(1);
    return content;
}

} // namespace

CustomSectionFormView *CustomSectionFormView::present(CRMRepository &repository,
                                                      CustomSectionFormModel::Mode mode,
                                                      QWidget *parent)
{
    auto *view = new CustomSectionFormView(
        std::make_unique<CustomSectionFormModel>(repository, std::move(mode)),
        &TextInputDefaults::current(), parent);
    // Closing deletes the view together with its model, so the returned pointer must not be used
    // after that.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

// The base is initialised before m_model, so model still holds its pointer when title() and get()
// are called on it. The findChild() calls need the base to have the content in place by then.
CustomSectionFormView::CustomSectionFormView(std::unique_ptr<CustomSectionFormModel> model,
                                             UserDefaults *defaults, QWidget *parent)
    : FormSheet(model->title(), model.get(), sectionFormContent(defaults), parent),
      m_model(std::move(model)),
      m_loadError(findChild<FormLoadErrorSection *>()),
      m_title(findChild<QLineEdit *>()),
      m_text(findChild<NoteTextView *>())
{
    const std::optional<QString> &loadError = m_model->loadErrorMessage();
    m_loadError->setMessage(loadError);
    m_title->setText(m_model->draft().title);
    m_text->setNoteText(m_model->draft().text);
    // What could not be read cannot be edited either; the sheet only closes.
    m_title->setEnabled(!loadError);
    m_text->setEnabled(!loadError);

    connect(m_title, &QLineEdit::textEdited, m_model.get(), &CustomSectionFormModel::setTitle);
    connect(m_text, &NoteTextView::noteTextChanged, m_model.get(),
            &CustomSectionFormModel::setText);
    if (!loadError)
        m_title->setFocus();
}

CustomSectionFormView::~CustomSectionFormView() = default;

#include "moc_CustomSectionFormView.cpp"
