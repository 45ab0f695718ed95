/*
 * Pins down the identity of a photo request: the text of its id and what makes two requests equal.
 * Requests to edit also depend on the box around their image, so the tests build boxes with
 * chosen, shared and fresh ids.
 */
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoRequest.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed and written in lower case with letters among the digits, so the upper case expected in the
// ids is a visible change.
const QUuid petPhotoRequestPet = QUuid(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s);
const QUuid petPhotoRequestBoxID = QUuid(u"00000000-0000-4000-8000-00000000abcd"_s);

PetPhotoSource petPhotoRequestSource()
{
    return PetPhotoSource(petPhotoEncoded(petPhotoHalves(400, 300, Qt::white), "png"));
}

TEST(PetPhotoRequestTest, IdsNameKindAndPetInUpperCase)
{
    const PetPhotoSourceBox box(petPhotoRequestBoxID, petPhotoRequestSource());
    const struct
    {
        PetPhotoRequest request;
        QString id;
    } cases[] = {
        {PetPhotoRequest::chooseFile(petPhotoRequestPet, u"Bello"_s), u"file-6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"_s},
        {PetPhotoRequest::remove(petPhotoRequestPet, u"Bello"_s), u"remove-6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"_s},
        {PetPhotoRequest::edit(petPhotoRequestPet, u"Bello"_s, box),
         u"edit-6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B-00000000-0000-4000-8000-00000000ABCD"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.request.id(), c.id);
}

TEST(PetPhotoRequestTest, EqualityComparesKindPetNameAndBoxIdentity)
{
    const PetPhotoSource source = petPhotoRequestSource();
    // No id is passed here, so the box brings its own; `sameID` below borrows it for a different
    // image.
    const PetPhotoSourceBox box(source);
    const PetPhotoRequest edit = PetPhotoRequest::edit(petPhotoRequestPet, u"Bello"_s, box);
    // A box is its id: another image under the same id is the same box.
    const PetPhotoSourceBox sameID(box.id(), PetPhotoSource(petPhotoEncoded(petPhotoHalves(640, 480, Qt::red), "png")));
    EXPECT_EQ(edit, PetPhotoRequest::edit(petPhotoRequestPet, u"Bello"_s, sameID));

    // The same file picked twice gives two boxes, so two requests with their own ids.
    const PetPhotoRequest again = PetPhotoRequest::edit(petPhotoRequestPet, u"Bello"_s, PetPhotoSourceBox(source));
    EXPECT_NE(edit, again);
    EXPECT_NE(edit.id(), again.id());

    const PetPhotoRequest file = PetPhotoRequest::chooseFile(petPhotoRequestPet, u"Bello"_s);
    EXPECT_EQ(file, PetPhotoRequest::chooseFile(petPhotoRequestPet, u"Bello"_s));
    // From here on each line differs from `file` in one thing only: the name, the pet, then the
    // kind.
    EXPECT_NE(file, PetPhotoRequest::chooseFile(petPhotoRequestPet, u"Luna"_s));
    EXPECT_NE(file, PetPhotoRequest::chooseFile(QUuid::createUuid(), u"Bello"_s));
    EXPECT_NE(file, PetPhotoRequest::remove(petPhotoRequestPet, u"Bello"_s));
}

} // namespace
