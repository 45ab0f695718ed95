#pragma once

#include "features/settings/SettingsContext.h"

#include <QtWidgets/QWidget>

/** The "Daten & Import" page of the settings. */
class DataImportSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit DataImportSettingsView(const SettingsContext &context, QWidget *parent = nullptr);

    static QString navigationTitle();
};
