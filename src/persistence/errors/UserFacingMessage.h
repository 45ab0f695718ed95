#pragma once

#include <QtCore/QString>

#include <exception>

/**
 * The one German sentence that alerts, banners and inline messages show for an error: its
 * German description where it has one (also when that is empty), otherwise "Unbekannter
 * Fehler" with the error's domain and code.
 */
namespace UserFacingMessage {

QString text(const std::exception &error);
/** For `catch (...)`: std::current_exception(); anything thrown is accepted. */
QString text(const std::exception_ptr &error);

} // namespace UserFacingMessage
