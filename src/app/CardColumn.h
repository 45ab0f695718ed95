#pragma once

#include <QtWidgets/QWidget>

class CardPathView;
class ContentUnavailableView;
class MainSplitModel;

/** The card column beside a list: the selected entry's card stack, or a note to choose one. */
class CardColumn : public QWidget
{
    Q_OBJECT

public:
    explicit CardColumn(MainSplitModel &model, QWidget *parent = nullptr);

    /** Null while nothing is selected. */
    CardPathView *pathView() const { return m_pathView; }
    ContentUnavailableView *placeholder() const { return m_placeholder; }

Q_SIGNALS:
    /** The card went, as after its deletion, while it had the focus. */
    void closedWithFocus();

private:
    void showNavigation();

    MainSplitModel &m_model;
    ContentUnavailableView *m_placeholder;
    CardPathView *m_pathView = nullptr;
};
