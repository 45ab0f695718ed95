#include "features/settings/SettingsSummaryView.h"
