#pragma once

#include "features/organisation/tags/TagMenuButton.h"
#include "features/organisation/tags/TagQuickMenuModel.h"

/**
 * "Zuordnen": the card's tag menu as one button among its controls. A failed read or write
 * shows "Nicht gespeichert" with the reason; "Neues Flag …" and "Neue Gruppe …" open the quick
 * tag sheet.
 */
class TagQuickMenu : public TagMenuButton
{
    Q_OBJECT

public:
    TagQuickMenu(CRMRepository &repository, const SectionOwner &owner, const QString &ownerName,
                 QWidget *parent = nullptr);

    const TagQuickMenuModel &model() const { return m_model; }

    static QString helpText();

private:
    void perform(const TagMenuAction &action);
    void showFailure(const QString &failure);

    TagQuickMenuModel m_model;
};
