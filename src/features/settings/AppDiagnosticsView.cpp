#include "features/settings/AppDiagnosticsView.h"

using namespace Qt::StringLiterals;

AppDiagnosticsView::AppDiagnosticsView(const SettingsContext &context, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
}

QString AppDiagnosticsView::navigationTitle()
{
    return u"App & Diagnose"_s;
}
