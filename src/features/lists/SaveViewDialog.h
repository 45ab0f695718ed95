#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

/** "Ansicht speichern": asks for the name of a saved view; "Speichern" waits for a name. */
class SaveViewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SaveViewDialog(QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }

    /** What a name must have to be saved: more than white space. */
    static bool isSavable(const QString &name);

Q_SIGNALS:
    /** "Speichern" with the name as typed; the store trims it. */
    void saveRequested(const QString &name);

private:
    QLineEdit *m_name;
    QPushButton *m_save;
};
