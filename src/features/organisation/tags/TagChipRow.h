#pragma once

#include "domain/lists/ListKind.h"
#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QFrame;
class QToolButton;
class TagChip;

/**
 * A row of tag chips up to a limit, then a "+N" button that opens every chip in a popup.
 * Without tags the row hides itself and takes no space.
 */
class TagChipRow : public QWidget
{
    Q_OBJECT

public:
    /** visible: chips shown before the overflow button; compact is not passed to the popup. */
    TagChipRow(const QList<AppliedTag> &tags, int visible, bool compact, QWidget *parent = nullptr);

    /** The limit of the compact row in a list: 3 on client and pet rows, 2 on visit rows. */
    static int listRowLimit(ListKind kind);

    QList<TagChip *> chips() const { return m_chips; }
    /** Null when every chip fits. */
    QToolButton *overflowButton() const { return m_overflow; }

    /** Opens the popup with all chips under the overflow button. */
    void showAll();
    /**
     * The same popup for chips drawn without a row (a list delegate's), below `anchor`, a
     * rectangle of `parent`; the popup closes on a click outside or Esc and deletes itself.
     */
    static QFrame *popupAll(const QList<AppliedTag> &tags, QWidget *parent, const QRect &anchor);
    bool showsAll() const;
    /** The open popup, or null. */
    QFrame *allChipsPopup() const { return m_popup; }

private:
    QList<AppliedTag> m_tags;
    QList<TagChip *> m_chips;
    QToolButton *m_overflow = nullptr;
    QPointer<QFrame> m_popup;
};
