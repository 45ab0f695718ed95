#pragma once

#include <QtCore/QByteArrayView>

/** True for an HTTP token, such as a field name: visible ASCII without delimiters, not empty. */
bool syncHTTPIsToken(QByteArrayView text);
