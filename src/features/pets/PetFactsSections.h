#pragma once

#include "features/pets/PetFactsSectionsModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class FormSection;
class InlineNotice;
class MenuButton;
class PetHistoryRow;
class QLabel;
class QToolButton;

/**
 * "Angaben zum Tier" on the pet card: four sections one below the other (facts, behaviour,
 * visit notes, booking hints). Sheets are not opened here: `open` asks the card to present the
 * fact form or history for a PetFactSheet. Reads while shown, once per revision. Right click,
 * the Menu key and Shift+F10 open "Wert erfassen".
 */
class PetFactsSections : public QWidget
{
    Q_OBJECT

public:
    using Open = std::function<void(const PetFactSheet &)>;

    PetFactsSections(CRMRepository &repository, const QUuid &petID, QList<VisitRecord> visits,
                     Open open, QWidget *parent = nullptr);

    PetFactsSectionsModel &model() const { return *m_model; }
    void setVisits(QList<VisitRecord> visits) { m_model->setVisits(std::move(visits)); }

    /** Facts, behaviour, visit notes, booking hints. */
    const QList<FormSection *> &sections() const { return m_sections; }
    MenuButton *recordButton() const { return m_record; }
    QToolButton *historyButton() const { return m_history; }
    InlineNotice *messageLine() const { return m_message; }
    /** The failed read, shown in each section that depends on the facts. */
    QList<InlineNotice *> loadErrorLines() const;
    /** The labels of section `index` as shown, top to bottom: titles, values, captions, texts. */
    QStringList shownTexts(int index) const;
    /** "accept", "reject" or "copy" of the fact, or null. */
    QToolButton *factButton(const char *action, const QUuid &factID) const;
    /** The expand button of section 1 (behaviour) or 2 (visit notes), or null. */
    QToolButton *toggleButton(int index) const;
    QList<PetHistoryRow *> historyRows(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /** What the sections show, so that a reload rebuilds only the sections that changed. */
    struct Shown
    {
        std::optional<QString> loadError;
        QList<PetFactsSectionsModel::FactRow> factRows;
        PetFactsSectionsModel::History behavior;
        PetFactsSectionsModel::History visitNotes;
        QList<PetFactsSectionsModel::NoteBlock> notes;
    };

    FormSection *addSection(const QString &header, const QString &footer);
    void showModel();
    QWidget *factsContent(const Shown &shown);
    QWidget *factRow(const PetFactsSectionsModel::FactRow &row, QWidget *parent);
    /** `loadError`: the failed read of the facts the history is made of, shown in its place. */
    QWidget *historyContent(const PetFactsSectionsModel::History &history, const QString &emptyText,
                            const std::optional<QString> &loadError, const std::function<void()> &toggle);
    QWidget *notesContent(const Shown &shown);
    QToolButton *actionButton(const QString &title, const char *action, const QUuid &factID,
                              QWidget *parent);
    /** A new content widget in place of the section's old one. */
    void replaceContent(int index, QWidget *content);

    PetFactsSectionsModel *m_model;
    Open m_open;
    QList<FormSection *> m_sections;
    QList<QWidget *> m_holders;
    InlineNotice *m_message;
    MenuButton *m_record;
    QToolButton *m_history;
    std::optional<Shown> m_shown;
};
