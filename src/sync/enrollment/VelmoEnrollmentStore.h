#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QString>

#include <optional>

struct VelmoEnrollment;

/**
 * The enrollment file beside a store file: "<store file name>.velmo-enrollment.json" in the
 * store's folder. Stores are named by their file path, empty for an in-memory store, which
 * has no enrollment file.
 */
class VelmoEnrollmentStore
{
public:
    VelmoEnrollmentStore() = delete;

    /** The enrollment file of the store; empty for an in-memory store. */
    static QString url(const QString &storeFilePath);

    /**
     * The store's finished enrollment, or none: no file, a file that cannot be read or decoded,
     * a bad address, key, fingerprint or anchor, no device id yet, or an enrollment of another
     * environment than the store's. Never throws; the store then counts as unpaired.
     */
    static std::optional<VelmoEnrollment> load(const QString &storeFilePath, StoreEnvironment storeEnvironment);

    /**
     * Writes the file in one step, readable by this user only, replacing an earlier one. Throws
     * VelmoEnrollmentError (claimMismatch) for an in-memory store, EncodingError for a pairing
     * time that cannot be written and EnrollmentFileError when writing fails; the file is then
     * left as it was.
     */
    static void save(const VelmoEnrollment &enrollment, const QString &storeFilePath);
};
