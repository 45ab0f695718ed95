#pragma once

#include <QtCore/QList>
#include <QtWidgets/QFrame>

class QFormLayout;
class QLabel;

/** One group of rows in an edit form or a card, with an optional header. */
class FormSection : public QFrame
{
    Q_OBJECT

public:
    explicit FormSection(const QString &header = {}, QWidget *parent = nullptr);

    /** A row labelled with plain text. */
    QLabel *addRow(const QString &label, QWidget *field);
    void addRow(QWidget *wide);
    /**
     * One width for titles of one form, also across its sections and for fields that carry
     * their own title, so that every field starts in one line.
     */
    static void alignTitles(const QList<QLabel *> &titles);
    /** A small, dimmed note under the rows, wrapped to the section's width. */
    QLabel *addFooter(const QString &text);
    /**
     * Below all the section holds, outside its forms: a form keeps the heights it measured before
     * a list in it grew, and lays later rows over the list. addRowsBelow starts a further form,
     * set out as the first.
     */
    void addBelow(QWidget *wide);
    QFormLayout *addRowsBelow();
    QLabel *addFooterBelow(const QString &text);
    /** Takes out all below the first form, deleting its widgets. */
    void clearBelow();

    QFormLayout *formLayout() const { return m_rows; }

private:
    QFormLayout *m_rows;
};
