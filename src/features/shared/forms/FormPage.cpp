#include "features/shared/forms/FormPage.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

QVBoxLayout *FormPage::install(QScrollArea &area)
{
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    // No stop of its own: each control scrolls into view as it takes the focus.
    area.setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(16, 12, 16, 16);
    page->setSpacing(14);
    area.setWidget(content);
    return page;
}
