#pragma once

#include <QtWidgets/QListView>

class QStringListModel;

/**
 * A run of lines of the plan's summary in one list: warnings after an orange triangle, or
 * remark lines in the secondary colour. Lines are cut at the list's width with the whole
 * text in the tooltip; a long run scrolls inside a few rows' height, so an export with many
 * warnings costs one widget, and a new plan only changes texts.
 */
class ImportLineList : public QListView
{
    Q_OBJECT

public:
    enum class Look { Warning, Note };

    explicit ImportLineList(Look look, QWidget *parent = nullptr);

    void setLines(const QStringList &lines);

private:
    QStringListModel *m_model;
};
