#pragma once

#include <QtWidgets/QWidget>

#include <optional>

class ColorChoice;
class FormLoadErrorSection;
class FormSection;
class LabeledTextField;
class QCheckBox;
class QComboBox;
class QLabel;
class TagDefinitionFormModel;

/** The sections of the tag definition form, bound to its model both ways. */
class TagDefinitionFormContent : public QWidget
{
    Q_OBJECT

public:
    explicit TagDefinitionFormContent(TagDefinitionFormModel &model, QWidget *parent = nullptr);

    FormLoadErrorSection *loadError() const { return m_loadError; }
    LabeledTextField *nameField() const { return m_name; }
    /** Null unless the definition is a flag. */
    QComboBox *importanceBox() const { return m_importance; }
    QComboBox *iconBox() const { return m_icon; }
    ColorChoice *colorChoice() const { return m_color; }
    /** Client, pet, visit. */
    const QList<QCheckBox *> &scopeSwitches() const { return m_scopes; }
    QLabel *unknownScopes() const { return m_unknownScopes; }
    /** The listed issues, in order; empty when there are none. */
    QStringList shownIssues() const;

private:
    void showDraft();

    TagDefinitionFormModel &m_model;
    FormLoadErrorSection *m_loadError;
    LabeledTextField *m_name;
    QComboBox *m_importance = nullptr;
    QComboBox *m_icon = nullptr;
    ColorChoice *m_color;
    QList<QCheckBox *> m_scopes;
    QLabel *m_unknownScopes;
    FormSection *m_issues;
    QWidget *m_issueList;
    QList<QWidget *> m_issueRows;
};
