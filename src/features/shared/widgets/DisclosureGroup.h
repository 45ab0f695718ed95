#pragma once

#include <QtWidgets/QWidget>

class QFormLayout;
class QToolButton;

/** A titled group of rows behind an arrow button; closed until the user opens it. */
class DisclosureGroup : public QWidget
{
    Q_OBJECT

public:
    explicit DisclosureGroup(const QString &title, QWidget *parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton *disclosure() const { return m_disclosure; }
    /** The rows shown while open; their widgets belong to details(). */
    QFormLayout *formLayout() const { return m_rows; }
    QWidget *details() const { return m_details; }

private:
    QToolButton *m_disclosure;
    QWidget *m_details;
    QFormLayout *m_rows;
    bool m_expanded = false;
};
