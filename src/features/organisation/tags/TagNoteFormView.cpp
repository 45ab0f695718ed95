/*
 * Puts a single text field into a FormSheet and connects it to a TagNoteFormModel, which the sheet
 * owns.
 */
#include "features/organisation/tags/TagNoteFormView.h"

#include "features/organisation/tags/TagNoteFormModel.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/widgets/CaptionLabel.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QWidget *noteFormContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *section = new FormSection({}, content);
    section->addRow(new LabeledTextField(u"Ergänzung"_s, u"z. B. linke Vorderpfote"_s, section));
    section->addRow(new CaptionLabel(
        u"Gilt nur für diese Karte. Leer lassen, um die Ergänzung zu entfernen."_s, section));
    column->addWidget(section);
    return content;
}

} // namespace

// The base class is initialised first, so it reads the title and the raw pointer while the
// parameter still owns the model; only then is the model moved into m_model. findChild() relies on
// noteFormContent() creating just one LabeledTextField.
TagNoteFormView::TagNoteFormView(std::unique_ptr<TagNoteFormModel> model, QWidget *parent)
    : FormSheet(model->title(), model.get(), noteFormContent(), parent),
      m_model(std::move(model)),
      m_field(findChild<LabeledTextField *>())
{
    // The text is filled in before the connection exists, so opening the sheet cannot reach
    // setNote().
    m_field->setText(m_model->note());
    connect(m_field, &LabeledTextField::textEdited, m_model.get(), &TagNoteFormModel::setNote);
    m_field->field()->setFocus();
    // One field: the sheet keeps the common width and fits its height.
    setMinimumHeight(0);
    resize(width(), sizeHint().height());
}

TagNoteFormView::~TagNoteFormView() = default;

#include "moc_TagNoteFormView.cpp"
