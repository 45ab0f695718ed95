/*
 * Maps each pet photo error case to a German sentence for the user and gives these errors their
 * own domain.
 */
#include "features/pets/photo/PetPhotoError.h"

#include "base/app/AppIdentity.h"
#include "features/pets/photo/PetPhotoSource.h"

using namespace Qt::StringLiterals;

std::optional<QString> PetPhotoError::germanDescription() const
{
    switch (kind()) {
    case Kind::Unreadable:
        return u"Diese Datei ist kein lesbares Bild."_s;
    case Kind::TooSmall:
        return u"Das Bild ist zu klein (mindestens 320 × 240 Pixel)."_s;
    case Kind::FileTooLarge:
        return u"Die Datei ist zu groß."_s;
    case Kind::CannotEncode:
        return u"Das Bild konnte nicht als Foto (höchstens 1,5 MB) gespeichert werden."_s;
    case Kind::PictureTooLarge:
        // Built from the limit itself, in millions of pixels: 50,000,000 would read as 50.
        return u"Das Bild ist zu groß (höchstens %1 Megapixel)."_s.arg(
            PetPhotoSource::maximumPixelCount / 1'000'000);
    case Kind::HeicUnsupported:
        return u"HEIC-Fotos kann Tandor unter Linux nicht lesen – bitte als JPEG oder PNG speichern."_s;
    }
    // Reached when the stored code matches no case; the switch has no default, so compilers can
    // warn about a case left out.
    return std::nullopt;
}

QString PetPhotoError::domain() const
{
    return AppIdentity::errorDomain(".PetPhotoError"_L1);
}
