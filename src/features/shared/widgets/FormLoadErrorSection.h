#pragma once

#include "features/shared/widgets/FormSection.h"

#include <optional>

class QLabel;

/** The first section of a form that could not read its data; absent without a message. */
class FormLoadErrorSection : public FormSection
{
    Q_OBJECT

public:
    explicit FormLoadErrorSection(QWidget *parent = nullptr);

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
