#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/**
 * The cached photo files of pets in one environment's cache folder: "<UUID>.jpg" and
 * "<UUID>.etag", the pet's id in upper case. File names come only from a parsed id, never
 * from a text used as a path, so nothing outside the folder can be reached.
 */
class PetPhotoCacheFiles
{
public:
    /** No folder: nothing is ever removed (stores without a photo cache). */
    PetPhotoCacheFiles() = default;
    explicit PetPhotoCacheFiles(QString folder) : m_folder(std::move(folder)) {}
    /** The cache folder of stores of `environment`. */
    static PetPhotoCacheFiles of(StoreEnvironment environment) { return PetPhotoCacheFiles(directory(environment)); }

    /**
     * "Tandor/PetPhotos/" and "local", "test" or "production" in the user's cache folder (the
     * temporary folder when there is none). Creates nothing.
     */
    static QString directory(StoreEnvironment environment);

    const QString &folder() const { return m_folder; }

    /** Removes the pet's files; missing or locked files are left as they are. */
    void remove(const QUuid &petID) const;
    /** The same for an id as sent; a text that is not exactly a UUID touches no file. */
    void remove(QStringView petIDText) const;

private:
    QString m_folder;
};
