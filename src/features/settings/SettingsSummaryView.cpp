#include "features/settings/SettingsSummaryView.h"

#include "moc_SettingsSummaryView.cpp"
