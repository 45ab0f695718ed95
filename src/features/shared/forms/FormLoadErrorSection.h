#pragma once

#include "features/shared/forms/FormSection.h"

#include <optional>

class QLabel;
class QVBoxLayout;

/** The first section of a form that could not read its data; absent without a message. */
class FormLoadErrorSection : public FormSection
{
    Q_OBJECT

public:
    explicit FormLoadErrorSection(QWidget *parent = nullptr);

    /** The parts of a form page made by layOut(). */
    struct Page
    {
        FormLoadErrorSection *loadError;
        /** Holds the form's sections; hidden when the data could not be read. */
        QWidget *editor;
        QVBoxLayout *sections;
    };

    /**
     * Lays out `page` as a form whose data may have failed to load: this section with the
     * message, the editor below it (nothing to edit then, so only the error shows), then the
     * space left over.
     */
    static Page layOut(QWidget *page, const std::optional<QString> &message);

    /** Without a message the section is hidden, not shown empty. */
    void setMessage(const std::optional<QString> &message);
    QString message() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyVisibility();

    QLabel *m_message;
    bool m_hasMessage = false;
};
