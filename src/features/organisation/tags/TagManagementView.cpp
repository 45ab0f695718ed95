/*
 * Builds the settings page for tag definitions and keeps it in step with a TagManagementModel. The
 * constructor lays out the fixed parts once; after that the model's changed signal runs
 * showModel(), which copies state into those widgets and has rebuildSections() replace the
 * definition lists. User actions go the other way: the switch, the delete question and the reset
 * sheet call the model, and the page follows through the changed signal. Pointers to rows stay
 * usable only until the next rebuild, because the whole m_sections widget is swapped.
 */
#include "features/organisation/tags/TagManagementView.h"

#include "features/organisation/OrganisationResetSheet.h"
#include "features/organisation/tags/TagDefinitionFormView.h"
#include "features/organisation/tags/TagManagementModel.h"
#include "features/organisation/tags/TagManagementRow.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/WidgetDisposal.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QEvent>
#include <QtGui/QHideEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *managementViewText(const QString &text, QWidget *parent, bool secondary = true)
{
    // Plain text is forced because QLabel otherwise guesses the format, and a text such as
    // "<b>x</b>" would be rendered as markup.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The colour is set as a palette role rather than a fixed value, so these labels follow a
    // palette change without being made anew.
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *managementViewCallout(const QString &text, QWidget *parent)
{
    QLabel *label = managementViewText(text, parent);
    label->setFont(TextStyle::font(parent->font(), TextStyle::Callout));
    return label;
}

// A section holding one notice, shown only while the notice has text.
FormSection *managementViewStatusSection(InlineNotice *line, QWidget *parent)
{
    auto *section = new FormSection({}, parent);
    section->addRow(line);
    return section;
}

} // namespace

// The model is a QObject child of the view and is deleted with it. The fixed widgets must all
// exist before the first showModel(), which writes to them without null checks.
TagManagementView::TagManagementView(CRMRepository &repository, ListStateStore *listState,
                                     const OrganisationSyncState &sync, QWidget *parent)
    : QScrollArea(parent),
      m_model(new TagManagementModel(repository, listState, sync, this))
{
    setWindowTitle(u"Organisation"_s);
    m_page = FormPage::install(*this);
    QWidget *content = widget();
    m_page->addWidget(introSection());
    // An empty placeholder that holds the slot between intro and reset section. The first
    // showModel() replaces it, so rebuildSections() always has an old widget to dispose of.
    m_sections = new QWidget(content);
    m_page->addWidget(m_sections);
    m_page->addWidget(resetSection());
    m_notice = new InlineNotice(InlineNotice::Kind::Success);
    m_page->addWidget(managementViewStatusSection(m_notice, content));
    m_message = new InlineNotice(InlineNotice::Kind::Warning);
    m_page->addWidget(managementViewStatusSection(m_message, content));
    m_page->addStretch(1);

    // The first fill is called by hand, since the connection only covers changes the model reports
    // from here on.
    connect(m_model, &TagManagementModel::changed, this, &TagManagementView::showModel);
    showModel();
}

TagManagementView::~TagManagementView() = default;

QWidget *TagManagementView::introSection()
{
    auto *section = new FormSection;
    section->addRow(managementViewText(
        u"Gruppen und Flags entstehen direkt am Kunden, Tier oder Besuch: Rechtsklick → Gruppe › "
        u"Neue Gruppe … bzw. Flags › Neues Flag … Hier werden sie umbenannt, geordnet, "
        u"archiviert oder gelöscht."_s,
        section));
    section->addRow(managementViewCallout(
        u"Farben sind fest eingebaut (Rechtsklick → Farbe) und färben die Zeile bzw. Karte – sie "
        u"werden hier nicht verwaltet."_s,
        section));
    m_showsArchived = new QCheckBox(u"Archivierte anzeigen"_s, section);
    // The switch only tells the model. The lists are rebuilt when the model emits changed, not by
    // the toggle itself.
    connect(m_showsArchived, &QCheckBox::toggled, m_model, &TagManagementModel::setShowsArchived);
    section->addRow(m_showsArchived);
    return section;
}

QWidget *TagManagementView::resetSection()
{
    auto *section = new FormSection(u"Zurücksetzen"_s);
    section->addRow(managementViewCallout(
        u"Entfernt alle Gruppen, Flags und eigenen Farbmarkierungen älterer Versionen samt allen "
        u"Zuweisungen – auf allen Geräten über den normalen Abgleich. Kunden, Tiere, Besuche, "
        u"Notizen, Angaben, Termineingang und Importdaten bleiben unverändert; die eingebauten "
        u"Farben bleiben verfügbar."_s,
        section));
    m_resetButton = new QPushButton(u"Organisation zurücksetzen …"_s, section);
    // Qt makes push buttons inside a QDialog autoDefault, so without this Enter pressed elsewhere
    // in such a dialog could trigger the reset button.
    m_resetButton->setAutoDefault(false);
    DestructiveButton::mark(m_resetButton);
    connect(m_resetButton, &QPushButton::clicked, this, &TagManagementView::openResetSheet);
    // The trailing stretch keeps the button at its natural width on the leading side instead of
    // letting it fill the row.
    auto *buttonLine = new QHBoxLayout;
    buttonLine->addWidget(m_resetButton);
    buttonLine->addStretch(1);
    section->formLayout()->addRow(buttonLine);
    // Starts empty; showModel() puts in the reason why a reset is not possible and hides the label
    // when there is none.
    m_resetReason = managementViewText(QString(), section);
    m_resetReason->setFont(TextStyle::font(font(), TextStyle::Caption));
    section->addRow(m_resetReason);
    return section;
}

void TagManagementView::showModel()
{
    // setChecked() emits toggled only when the state differs, and then it hands the model the
    // value just read from it, so this does not bounce back and forth.
    m_showsArchived->setChecked(m_model->showsArchived());
    const auto reason = m_model->resetGateReason();
    // One optional drives both widgets: no reason means an enabled button and a hidden label, a
    // reason means a disabled button with the text below it.
    m_resetButton->setEnabled(!reason);
    m_resetReason->setText(reason.value_or(QString()));
    m_resetReason->setVisible(reason.has_value());
    m_notice->setText(m_model->notice().value_or(QString()));
    // The parent is hidden rather than the line alone, because an empty section would otherwise
    // stay on the page.
    m_notice->parentWidget()->setVisible(m_model->notice().has_value());
    m_message->setText(m_model->message().value_or(QString()));
    m_message->parentWidget()->setVisible(m_model->message().has_value());
    rebuildSections();
}

void TagManagementView::rebuildSections()
{
    // The rows are made anew; keyboard focus goes back to the same button of the same row.
    QString focusedName;
    QVariant focusedID;
    // Focus is read before the old rows are disposed of. Only a widget inside m_sections counts,
    // so focus elsewhere, for example on the archive switch, is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_sections->isAncestorOf(focused)) {
        focusedName = focused->objectName();
        focusedID = focused->property("definitionID");
    }

    // The new tree is filled completely without a parent and swapped in at the end; the layout
    // gives it its parent on insertion.
    auto *sections = new QWidget;
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins({});
    column->setSpacing(14);
    // Both callbacks carry only the id of the definition, so they look it up at the time of the
    // click and do not depend on the record the row was made from.
    const auto edit = [this](const QUuid &id) {
        TagDefinitionFormView::present(m_model->repository(), id, this);
    };
    const auto remove = [this](const QUuid &id) { askToDelete(id); };
    for (const TagKind &kind : TagKind::managedCases()) {
        auto *section = new FormSection({}, sections);
        section->addRow(new BrandSectionTitle(TagManagementModel::sectionTitle(kind),
                                              TagManagementModel::sectionSymbol(kind), section));
        const QList<TagManagementModel::Row> rows = m_model->rows(kind);
        // A kind without rows keeps its title and shows the empty text, so the page has one
        // section for each managed kind.
        if (rows.isEmpty())
            section->addRow(managementViewText(TagManagementModel::emptyText(kind), section));
        for (const TagManagementModel::Row &row : rows)
            section->addRow(new TagManagementRow(row, *m_model, edit, remove, section));
        column->addWidget(section);
    }
    // Definitions of kinds this version does not know are listed by name and kind label only. They
    // get no TagManagementRow and hence no buttons.
    if (const QList<TagDefinitionRecord> unknown = m_model->unknownKinds(); !unknown.isEmpty()) {
        auto *section = new FormSection(u"Von einer neueren Version"_s, sections);
        for (const TagDefinitionRecord &definition : unknown)
            section->addRow(definition.displayName(),
                            managementViewText(definition.kind.germanLabel(), section, false));
        column->addWidget(section);
    }

    // m_sections already points to the new widget when the old one is disposed of.
    disposeWidget(std::exchange(m_sections, sections));
    // Index 1 is the place after the intro section at index 0. Adding anything above the lists in
    // the constructor means changing this number too.
    m_page->insertWidget(1, m_sections);
    // A focused widget without an object name cannot be found again, so focus is not restored for
    // it.
    if (focusedName.isEmpty())
        return;
    // Buttons of the same role share an object name across rows, so the definitionID property
    // picks the row. If the row is gone or its button is now disabled, no button gets the focus.
    for (QAbstractButton *button : m_sections->findChildren<QAbstractButton *>(focusedName)) {
        if (button->property("definitionID") == focusedID && button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// The order follows the child order, which is the order of creation: kinds as in managedCases(),
// and within a kind the rows as the model returns them.
QList<TagManagementRow *> TagManagementView::rows() const
{
    return m_sections->findChildren<TagManagementRow *>();
}

QStringList TagManagementView::sectionTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_sections->findChildren<QLabel *>()) {
        // Labels sitting directly in a row are left out, which leaves titles, empty texts and the
        // entries of the section for unknown kinds.
        if (!label->text().isEmpty() && !qobject_cast<TagManagementRow *>(label->parentWidget()))
            texts.append(label->text());
    }
    return texts;
}

OrganisationResetSheet *TagManagementView::resetSheet() const
{
    return m_resetSheet;
}

void TagManagementView::askToDelete(const QUuid &definitionID)
{
    const QString title = m_model->deletionTitle(definitionID);
    // An empty title from the model means there is nothing to ask about, so no dialog opens.
    if (title.isEmpty())
        return;
    // The answer may arrive after the page is gone. The callback therefore holds a guarded pointer
    // to the model instead of this, and does nothing once the model is deleted.
    QPointer<TagManagementModel> model = m_model;
    MessageBox::askDestructive(this, title, TagManagementModel::deletionMessage(), u"Löschen"_s,
                               u"Abbrechen"_s, [model, definitionID](bool confirmed) {
                                   if (confirmed && model)
                                       model->deleteDefinition(definitionID);
                               });
}

void TagManagementView::openResetSheet()
{
    const auto preview = m_model->resetPreview();
    // Without a preview there is nothing to show, and while a sheet is open a second call is
    // ignored.
    if (!preview || m_resetSheet)
        return;
    QPointer<TagManagementModel> model = m_model;
    m_resetSheet = new OrganisationResetSheet(*preview, m_model->resetBlocker(), [model] {
        if (model)
            model->reset();
    }, this);
    // Closing deletes the sheet, which also clears the QPointer m_resetSheet, so the next click
    // can open a new one.
    m_resetSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_resetSheet->open();
}

void TagManagementView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    m_model->setActive(true);
}

void TagManagementView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimised.
    // The model stays active then and is paused only when the application itself hides the page.
    if (!event->spontaneous())
        m_model->setActive(false);
}

void TagManagementView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // Symbol and button colours are taken from the palette when the rows are made.
    if (event->type() == QEvent::PaletteChange && m_sections) {
        DestructiveButton::mark(m_resetButton);
        rebuildSections();
    }
}

#include "moc_TagManagementView.cpp"
