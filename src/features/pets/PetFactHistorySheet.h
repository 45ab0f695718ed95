#pragma once

#include "features/pets/PetFactHistoryModel.h"

#include <QtCore/QHash>
#include <QtWidgets/QDialog>

#include <functional>

class FormLoadErrorSection;
class FormSection;
class InlineNotice;
class QPushButton;
class QToolButton;
class QVBoxLayout;

/**
 * "Verlauf": every fact of one pet by kind, with "Übernehmen", "Verwerfen", "Wieder gültig" and
 * "Korrigieren". Correcting is the opener's: the sheet closes and hands the fact's id to `edit`,
 * which opens the fact form in its place. A window-modal dialog; open it with open().
 */
class PetFactHistorySheet : public QDialog
{
    Q_OBJECT

public:
    using Edit = std::function<void(const QUuid &factID)>;

    /** Opens the sheet over parent with open(); it deletes itself when closed. */
    static PetFactHistorySheet *present(CRMRepository &repository, const QUuid &petID, Edit edit,
                                        QWidget *parent);

    PetFactHistorySheet(CRMRepository &repository, const QUuid &petID, Edit edit,
                        QWidget *parent = nullptr);

    PetFactHistoryModel &model() const { return *m_model; }
    QPushButton *doneButton() const { return m_done; }
    InlineNotice *messageLine() const { return m_message; }
    FormLoadErrorSection *loadErrorSection() const { return m_loadError; }
    /** The section headers as shown, in order. */
    QStringList sectionTitles() const;
    /** The row of the fact, or null. */
    QWidget *row(const QUuid &factID) const;
    /** The row's button for the action, or null. */
    QToolButton *button(const QUuid &factID, PetFactHistoryModel::Action action) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /** A row as shown, kept while its fact reads the same. */
    struct ShownRow
    {
        PetFactHistoryModel::Row row;
        QWidget *widget = nullptr;
    };
    /** The section of one kind with its rows by fact. */
    struct ShownSection
    {
        FormSection *frame = nullptr;
        QWidget *rowsHolder = nullptr;
        QHash<QUuid, ShownRow> rows;
    };

    /** Builds only the rows whose fact reads differently; the others keep their widgets. */
    void showModel();
    ShownSection makeSection(const PetFactHistoryModel::Section &section);
    QWidget *makeRow(const PetFactHistoryModel::Row &row, QWidget *parent);
    void perform(PetFactHistoryModel::Action action, const QUuid &factID);

    PetFactHistoryModel *m_model;
    Edit m_edit;
    InlineNotice *m_message;
    FormLoadErrorSection *m_loadError;
    QWidget *m_sectionsHolder;
    /** By the kind's raw value. */
    QHash<QString, ShownSection> m_sections;
    QPushButton *m_done;
};
