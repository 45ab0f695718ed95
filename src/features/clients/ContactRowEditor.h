#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

struct ContactDraft;
class QComboBox;
class QLineEdit;
class QToolButton;

/**
 * One contact row of the client form: kind, value and label. It holds the row's id, never the
 * row; the owner writes the signals into the draft and shows the row again with showRow().
 */
class ContactRowEditor : public QWidget
{
    Q_OBJECT

public:
    /** removable: a row added in the form; stored contacts can be changed, not removed. */
    ContactRowEditor(const ContactDraft &row, bool removable, QWidget *parent = nullptr);

    const QUuid &rowID() const { return m_rowID; }
    /** Echoes the row; the kind choices are worked out anew from its kind. */
    void showRow(const ContactDraft &row);

    QComboBox *kindPicker() const { return m_kind; }
    QLineEdit *valueField() const { return m_value; }
    QLineEdit *labelField() const { return m_label; }
    /** Null for a stored contact. */
    QToolButton *removeButton() const { return m_remove; }
    /** The row's fields in the order Tab visits them. */
    QList<QWidget *> focusOrder() const;

Q_SIGNALS:
    void kindChosen(const ContactKind &kind);
    void valueEdited(const QString &value);
    void labelEdited(const QString &label);
    void removeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void paintRemoveSymbol();

    QUuid m_rowID;
    QList<ContactKind> m_choices;
    QComboBox *m_kind;
    QLineEdit *m_value;
    QLineEdit *m_label;
    QToolButton *m_remove = nullptr;
};
