#pragma once

#include <QtCore/QStringList>

class QComboBox;

/** The texts a picker offers, in order. */
QStringList comboItems(const QComboBox &box);
