/*
 * Defines the log categories, each named by the application identifier and its area, as in
 * "de.tandor.crm.sync".
 */
#include "base/app/Logging.h"

#include "base/app/AppIdentity.h"

Q_LOGGING_CATEGORY(lcDomain, TANDOR_APP_ID ".domain")
Q_LOGGING_CATEGORY(lcPersistence, TANDOR_APP_ID ".persistence")
Q_LOGGING_CATEGORY(lcRepository, TANDOR_APP_ID ".repository")
Q_LOGGING_CATEGORY(lcSync, TANDOR_APP_ID ".sync")
Q_LOGGING_CATEGORY(lcImport, TANDOR_APP_ID ".import")
Q_LOGGING_CATEGORY(lcApp, TANDOR_APP_ID ".app")
