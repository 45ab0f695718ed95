#pragma once

#include "features/organisation/tags/TagManagementModel.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;

/**
 * One group or flag on the page "Organisation": symbol, name with its marks, detail line and
 * the buttons. The buttons carry the definition's id and nothing else, so a press after a
 * reload acts on what the store holds now.
 */
class TagManagementRow : public QWidget
{
    Q_OBJECT

public:
    using DefinitionAction = std::function<void(const QUuid &definitionID)>;

    /** Button names, each with the definition id as the "definitionID" property. */
    static constexpr const char *pinButton = "pin";
    static constexpr const char *upButton = "up";
    static constexpr const char *downButton = "down";
    static constexpr const char *editButton = "edit";
    static constexpr const char *archiveButton = "archive";
    static constexpr const char *deleteButton = "delete";

    TagManagementRow(const TagManagementModel::Row &row, TagManagementModel &model,
                     DefinitionAction onEdit, DefinitionAction onDelete, QWidget *parent = nullptr);

    QAbstractButton *button(const char *name) const;
    /** The texts beside the symbol: name, marks, detail. */
    QStringList texts() const;
};
