/*
 * Widget that shows one ImportPhaseContent value at a time, split over a progress line, a form of
 * detail rows and three notices. New state enters through setContent(), which keeps the value in
 * m_content; the accessors hand out child widgets that stay the same for the view's life.
 */
#pragma once

#include "features/import/ImportPhaseContent.h"

#include <QtWidgets/QWidget>

class InlineNotice;
class QFormLayout;
class QLabel;
class QProgressBar;

/** The part of the section "Quelle" that shows where the import workflow stands. */
class ImportPhaseView : public QWidget
{
    Q_OBJECT

public:
    explicit ImportPhaseView(QWidget *parent = nullptr);

    void setContent(const ImportPhaseContent &content);
    const ImportPhaseContent &content() const { return m_content; }

    QProgressBar *progressBar() const { return m_progress; }
    QLabel *progressText() const { return m_progressText; }
    InlineNotice *failure() const { return m_failure; }
    InlineNotice *success() const { return m_success; }
    InlineNotice *warning() const { return m_warning; }
    QWidget *details() const { return m_details; }

private:
    /* Empties the form and fills it anew, so widgets of earlier rows must not be kept. */
    void showRows(const QList<ImportDataContent::Row> &rows);

    ImportPhaseContent m_content;
    QWidget *m_progressLine;
    QProgressBar *m_progress;
    QLabel *m_progressText;
    QWidget *m_details;
    QFormLayout *m_rows;
    InlineNotice *m_failure;
    InlineNotice *m_success;
    InlineNotice *m_warning;
};
