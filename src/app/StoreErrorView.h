#pragma once

#include "features/session/StoreOpenFailure.h"

#include <QtWidgets/QWidget>

class NoticePanel;

/** Why the store is not open and where it was looked for; it offers no action but quitting. */
class StoreErrorView : public QWidget
{
    Q_OBJECT

public:
    explicit StoreErrorView(const StoreOpenFailure &failure, QWidget *parent = nullptr);

    NoticePanel *panel() const { return m_panel; }

private:
    NoticePanel *m_panel;
};
