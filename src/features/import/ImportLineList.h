#pragma once

#include <QtWidgets/QListView>

class QStringListModel;

/**
 * A run of lines of the plan's summary in one list: warnings after an orange triangle, or
 * remark lines in the secondary colour. Lines wrap at the list's width; the list tells the
 * form its height for a width, as tall as its first rows at that width, so the page is laid
 * out whole in one pass. A long run scrolls inside, so an export with many warnings costs one
 * widget, and a new plan only changes texts.
 */
class ImportLineList : public QListView
{
    Q_OBJECT

public:
    enum class Look { Warning, Note };

    explicit ImportLineList(Look look, QWidget *parent = nullptr);

    void setLines(const QStringList &lines);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    Look m_look;
    QStringListModel *m_model;
};
