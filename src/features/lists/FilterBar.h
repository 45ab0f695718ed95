#pragma once

#include "domain/lists/ListKind.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class CustomPeriodEditor;
class FilterBarModel;
class FilterChip;
class FlowLayout;
class LiveMenu;
class MenuButton;
class ListStateStore;
class QLabel;
class QToolButton;
class ReturnChip;
class SalonDayClock;
class SaveViewDialog;
class TagKind;

/**
 * The bar above the client, pet and visit lists: the filter controls of its list kind in one
 * wrapping row, the result count, the chips of the active conditions, the way to the entries
 * without visit date and, on a pre-filtered visit list, the way back. Built once; every change
 * of the filter, definitions, counts or day updates it in place, so an open menu stays open.
 */
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    /** Without a store the bar keeps its own filter; without a clock it reads the system time. */
    FilterBar(ListKind kind, ListStateStore *store, QWidget *parent = nullptr, SalonDayClock *clock = nullptr);
    ~FilterBar() override;

    FilterBarModel *model() const { return m_model; }

    const QList<QToolButton *> &speciesButtons() const { return m_species; }
    MenuButton *periodButton() const { return m_period; }
    MenuButton *tagButton(const TagKind &kind) const;
    MenuButton *moreButton() const { return m_more; }
    MenuButton *orderButton() const { return m_order; }
    MenuButton *viewsButton() const { return m_views; }
    QToolButton *resetButton() const { return m_reset; }
    QLabel *resultLabel() const { return m_result; }
    /** The chips in the order shown. */
    QList<FilterChip *> chips() const;
    QToolButton *undatedButton() const { return m_undated; }
    ReturnChip *returnChip() const { return m_return; }
    /** Made when "Von – Bis …" is first chosen. */
    CustomPeriodEditor *periodEditor() const;
    SaveViewDialog *saveViewDialog() const;

    /** As narrow as the widest control with its text broken at every blank. */
    QSize minimumSizeHint() const override;

    void openPeriodEditor();
    void openSaveViewDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MenuButton *addMenuButton(const QString &symbolName, LiveMenu *menu);
    /** Sets a control's text; where the row is narrower than it, the text goes on more lines. */
    void setControlText(QToolButton *button, const QString &text);
    void fitControls();
    void fitControl(QToolButton *button);
    /** What the control needs beside its text: icon, arrow and bevel. */
    static int widthAroundText(const QToolButton &button);
    /** The control's narrowest width: its text's longest word beside what is around it. */
    int narrowestWidth(QToolButton *button) const;
    void sync();
    void syncSpecies();
    void syncChips();

    FilterBarModel *m_model;
    SalonDayClock *m_clock;
    FlowLayout *m_controlRow;
    FlowLayout *m_chipRow;
    QList<QToolButton *> m_species;
    MenuButton *m_period = nullptr;
    QList<MenuButton *> m_tags;
    MenuButton *m_more = nullptr;
    MenuButton *m_order = nullptr;
    MenuButton *m_views = nullptr;
    QToolButton *m_reset = nullptr;
    QList<LiveMenu *> m_menus;
    /** Each control's text on one line, as it is read out. */
    QHash<QToolButton *, QString> m_controlTexts;
    /** narrowestWidth() and what it was worked out from. */
    struct KeptWidth
    {
        QFont font;
        QString text;
        QString shown;
        QSize sizeHint;
        int width = 0;
    };
    mutable QHash<QToolButton *, KeptWidth> m_narrowestWidths;
    QLabel *m_result;
    QList<FilterChip *> m_chipOrder;
    QHash<FilterChip *, QString> m_chipIDs;
    QToolButton *m_undated;
    ReturnChip *m_return;
    QPointer<CustomPeriodEditor> m_periodEditor;
    QPointer<SaveViewDialog> m_saveDialog;
};
