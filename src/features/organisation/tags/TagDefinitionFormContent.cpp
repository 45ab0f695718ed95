/*
 * Builds the editing form for one tag definition and keeps it in step with the model. A user's
 * input goes through the model's setters; the model answers with draftChanged, and showDraft()
 * writes the whole draft back into the controls and lists its issues. The controls are created
 * once in the constructor, according to the draft's kind, and are only refilled afterwards. The
 * model is held by reference and has to outlive this widget.
 */
#include "features/organisation/tags/TagDefinitionFormContent.h"

#include "domain/tags/TagIcon.h"
#include "features/organisation/tags/ColorChoice.h"
#include "features/organisation/tags/TagDefinitionFormModel.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/WidgetDisposal.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

TagDefinitionFormContent::TagDefinitionFormContent(TagDefinitionFormModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // This comes first because it supplies the editor widget and the layout that the sections
    // below are put into.
    const FormLoadErrorSection::Page page = FormLoadErrorSection::layOut(this, model.loadError());
    m_loadError = page.loadError;
    QWidget *editor = page.editor;
    QVBoxLayout *sections = page.sections;

    const TagDefinitionDraft &draft = model.draft();
    auto *kind = new FormSection(draft.kind.germanLabel(), editor);
    m_name = new LabeledTextField(u"Name"_s, model.namePrompt(), kind);
    connect(m_name, &LabeledTextField::textEdited, this,
            [this](const QString &text) { m_model.setName(text); });
    kind->addRow(m_name);
    // Only a flag gets these two boxes. For other kinds both pointers stay null, which showDraft()
    // checks before using them.
    if (draft.kind == TagKindValue::Flag) {
        m_importance = new QComboBox(kind);
        for (const TagImportance &importance : model.importanceChoices())
            m_importance->addItem(TagDefinitionFormModel::importanceLabel(importance));
        // QComboBox::activated is emitted for a user's choice but not for setCurrentIndex(), so
        // showDraft() can set the box without calling the model again. The icon box below relies
        // on the same.
        connect(m_importance, &QComboBox::activated, this, [this](int index) {
            // The list is fetched again because it depends on the draft, and the index is checked
            // against its current length before use.
            const QList<TagImportance> choices = m_model.importanceChoices();
            if (index >= 0 && index < choices.size())
                m_model.setImportance(choices[index]);
        });
        kind->addRow(u"Wichtigkeit"_s, m_importance);

        m_icon = new QComboBox(kind);
        const QStringList known = TagIcon::choices();
        // Each entry carries its symbol name as item data. The handler and showDraft() go by that
        // name, so neither depends on the order of the entries.
        for (const QString &symbol : model.iconChoices()) {
            // A symbol of a newer version has no image here; it is drawn as the flag.
            m_icon->addItem(SymbolIcon::icon(known.contains(symbol) ? symbol : u"flag"_s),
                            TagIcon::label(symbol), symbol);
        }
        connect(m_icon, &QComboBox::activated, this, [this](int index) {
            m_model.setIconName(m_icon->itemData(index).toString());
        });
        kind->addRow(u"Symbol"_s, m_icon);
    }
    m_color = new ColorChoice(draft.kind == TagKindValue::Flag, kind);
    connect(m_color, &ColorChoice::selectionChanged, this,
            [this](const std::optional<TagColor> &color) { m_model.setColor(color); });
    kind->addRow(u"Farbe"_s, m_color);
    if (const QString footer = model.kindFooter(); !footer.isEmpty())
        kind->addRow(new CaptionLabel(footer, kind));
    sections->addWidget(kind);

    auto *usable = new FormSection(u"Verwendbar für"_s, editor);
    for (const TagScope scope : TagScope::allCases()) {
        auto *toggle = new QCheckBox(TagDefinitionFormModel::scopeLabel(scope), usable);
        // clicked, unlike toggled, isn't emitted by setChecked(), so refilling the switches from
        // the draft doesn't edit the draft.
        connect(toggle, &QCheckBox::clicked, this,
                [this, scope](bool on) { m_model.setScope(scope, on); });
        usable->addRow(toggle);
        // Appended in the order of TagScope::allCases(); showDraft() matches switch and scope by
        // index and needs this order.
        m_scopes.append(toggle);
    }
    // Set once, since none of the model's setters touches the unknown scopes.
    m_unknownScopes = new CaptionLabel(model.unknownScopesText().value_or(QString()), usable);
    m_unknownScopes->setVisible(model.unknownScopesText().has_value());
    usable->addRow(m_unknownScopes);
    sections->addWidget(usable);

    // The section stays in the layout for good, while the rows inside m_issueList come and go with
    // the draft.
    m_issues = new FormSection({}, editor);
    m_issueList = new QWidget(m_issues);
    auto *issueRows = new QVBoxLayout(m_issueList);
    issueRows->setContentsMargins({});
    m_issues->addRow(m_issueList);
    sections->addWidget(m_issues);

    connect(&model, &TagDefinitionFormModel::draftChanged, this,
            &TagDefinitionFormContent::showDraft);
    // Fills the controls for the first time. It has to come last, as showDraft() uses every
    // control made above.
    showDraft();
}

// Reads the texts back from the rows themselves. The static cast holds because showDraft() puts
// nothing but InlineNotice widgets into m_issueRows.
QStringList TagDefinitionFormContent::shownIssues() const
{
    QStringList texts;
    for (const QWidget *row : m_issueRows)
        texts.append(static_cast<const InlineNotice *>(row)->text());
    return texts;
}

// Runs after each reported edit, including one that came from a control of this form, so it must
// set values without starting another edit.
void TagDefinitionFormContent::showDraft()
{
    const TagDefinitionDraft &draft = m_model.draft();
    m_name->setText(draft.name);
    if (m_importance)
        m_importance->setCurrentIndex(
            static_cast<int>(m_model.importanceChoices().indexOf(m_model.shownImportance())));
    if (m_icon)
        m_icon->setCurrentIndex(m_icon->findData(m_model.shownIconName()));
    m_color->setSelection(draft.color);
    for (qsizetype index = 0; index < m_scopes.size(); ++index)
        m_scopes[index]->setChecked(draft.scopes.contains(TagScope::allCases().at(index)));

    const QStringList issues = m_model.issues();
    // The rows are rebuilt only when the texts or their order differ, so typing a name doesn't
    // recreate the same notices at each key press.
    if (issues != shownIssues()) {
        for (QWidget *row : std::as_const(m_issueRows))
            disposeWidget(row);
        // The disposed rows must leave the list, or the next shownIssues() would read widgets that
        // are gone.
        m_issueRows.clear();
        for (const QString &issue : issues) {
            auto *row = new InlineNotice(InlineNotice::Kind::Warning, m_issueList);
            row->setSymbolName(u"exclamationmark.circle"_s);
            row->setText(issue);
            m_issueList->layout()->addWidget(row);
            m_issueRows.append(row);
        }
    }
    // After a failed load the draft is just a placeholder, and its issues would say nothing about
    // the real definition.
    m_issues->setVisible(!issues.isEmpty() && !m_model.loadError());
}

#include "moc_TagDefinitionFormContent.cpp"
