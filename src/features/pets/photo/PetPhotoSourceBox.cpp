/*
 * Turns a file path into an identified photo source. A worker reads and checks the file, and the
 * answer is either a box with a fresh id or a message made from the caught exception, not both.
 */
#include "features/pets/photo/PetPhotoSourceBox.h"

#include "base/thread/OffThread.h"
#include "features/pets/photo/PetPhotoMessage.h"

PetPhotoSourceBox::PetPhotoSourceBox(PetPhotoSource source)
    : PetPhotoSourceBox(QUuid::createUuid(), std::move(source))
{
}

PetPhotoSourceBox::PetPhotoSourceBox(const QUuid &id, PetPhotoSource source)
    : m_id(id), m_source(std::move(source))
{
}

void PetPhotoSourceBox::readFile(QObject *context, const QString &path, Read done)
{
    OffThread::run<PetPhotoSource>(
        context, [path] { return PetPhotoSource::contentsOf(path); },
        [done = std::move(done)](std::optional<PetPhotoSource> source, std::exception_ptr error) {
            if (source)
                done(PetPhotoSourceBox(std::move(*source)), {});
            else
                done(std::nullopt, petPhotoMessage(error));
        });
}
