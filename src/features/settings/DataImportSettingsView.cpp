#include "features/settings/DataImportSettingsView.h"

using namespace Qt::StringLiterals;

DataImportSettingsView::DataImportSettingsView(const SettingsContext &context, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
}

QString DataImportSettingsView::navigationTitle()
{
    return u"Daten & Import"_s;
}
