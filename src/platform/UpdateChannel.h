#pragma once

#include <QtCore/QVariantMap>

#include <optional>

/** The stream of versions a build follows. */
enum class UpdateChannel { Production, Test };

/**
 * Whether a build's update information sets the update machinery up: a feed address of the
 * scheme "https" with a real host (none ending ".invalid", none naming the placeholder
 * "korvanis"), and a feed key that is standard Base64 of exactly 32 bytes.
 */
bool updateChannelIsConfigured(const std::optional<QVariantMap> &info);
