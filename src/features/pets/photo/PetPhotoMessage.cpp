/*
 * Turns a failure into the sentence shown to the user, with a general sentence for whatever has
 * none of its own.
 */
#include "features/pets/photo/PetPhotoMessage.h"

#include "features/pets/photo/PetPhotoError.h"
#include "engine/client/PetPhotoClientError.h"

using namespace Qt::StringLiterals;

QString petPhotoMessage(const PetPhotoClientError &error)
{
    return error.germanMessage();
}

QString petPhotoMessage(const PetPhotoError &error)
{
    return error.germanDescription().value_or(u"Das Foto konnte nicht verarbeitet werden."_s);
}

QString petPhotoMessage(std::exception_ptr error)
{
    // The type behind an exception_ptr shows only by throwing it again. A null pointer or another
    // type falls through to the general sentence.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const PetPhotoError &photo) {
        return petPhotoMessage(photo);
    } catch (const PetPhotoClientError &client) {
        return petPhotoMessage(client);
    } catch (...) {
    }
    return u"Das Foto konnte nicht verarbeitet werden."_s;
}
