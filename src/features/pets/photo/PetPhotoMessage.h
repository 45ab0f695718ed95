#pragma once

#include <QtCore/QString>

#include <exception>

class PetPhotoClientError;
class PetPhotoError;

/** The German sentence for a failure on the way of a photo to the server and back. */
QString petPhotoMessage(const PetPhotoClientError &error);
QString petPhotoMessage(const PetPhotoError &error);
/** Any thrown failure; one without its own sentence reads "Das Foto konnte nicht verarbeitet werden.". */
QString petPhotoMessage(std::exception_ptr error);
