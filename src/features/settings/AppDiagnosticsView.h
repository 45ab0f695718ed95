#pragma once

#include "features/settings/SettingsContext.h"

#include <QtWidgets/QWidget>

/** The "App & Diagnose" page of the settings. */
class AppDiagnosticsView : public QWidget
{
    Q_OBJECT

public:
    explicit AppDiagnosticsView(const SettingsContext &context, QWidget *parent = nullptr);

    static QString navigationTitle();
};
