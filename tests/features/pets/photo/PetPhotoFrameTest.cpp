/*
 * Checks what the photo frame reports to the outside: the accessible name and spinner for each
 * listed state, and the 4:3 size it asks a layout for.
 */
#include "features/pets/photo/PetPhotoFrame.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PetPhotoFrameTest, ShowsEachStateUnderItsName)
{
    const struct
    {
        PetPhotoState state;
        QString name;
        bool spinner;
    } cases[] = {
        {PetPhotoState::unknown(), u"Kein Foto"_s, false},
        {PetPhotoState::loading(), u"Kein Foto"_s, true},
        {PetPhotoState::none(), u"Kein Foto"_s, false},
        {PetPhotoState::photo({QImage(640, 480, QImage::Format_RGB32), {}, false}), u"Foto des Tieres"_s, false},
    };
    // One frame goes through the rows in order, so the step from loading to none also proves that
    // the spinner goes away again.
    PetPhotoFrame frame;
    for (const auto &c : cases) {
        frame.setState(c.state);
        EXPECT_EQ(frame.accessibleName(), c.name);
        EXPECT_EQ(frame.showsSpinner(), c.spinner) << c.name.toStdString();
    }
}

TEST(PetPhotoFrameTest, IsThreeQuartersAsHighAsWide)
{
    PetPhotoFrame frame;
    EXPECT_TRUE(frame.hasHeightForWidth());
    EXPECT_EQ(frame.sizeHint(), QSize(320, 240));
    EXPECT_EQ(frame.heightForWidth(320), 240);
    // 200 * 3 / 4 = 150, a width other than the hinted one.
    EXPECT_EQ(frame.heightForWidth(200), 150);
}

} // namespace
