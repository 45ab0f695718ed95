#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;

/** A form row of one label and a single-line text field aligned to the trailing edge. */
class LabeledTextField : public QWidget
{
    Q_OBJECT

public:
    LabeledTextField(const QString &title, const QString &prompt = {}, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    /** For lining up the fields of several rows by giving their titles one width. */
    QLabel *titleLabel() const { return m_title; }
    QString text() const;
    void setText(const QString &text);

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    QLabel *m_title;
    QLineEdit *m_field;
};
