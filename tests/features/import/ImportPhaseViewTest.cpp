/*
 * Lays out the phase card for a finished plan with a 200-character file name and a 64-digit hash,
 * and checks that neither forces the card wide.
 */
#include "domain/importplan/ImportSourceInfo.h"
#include "features/ViewShots.h"
#include "features/import/ImportPhase.h"
#include "features/import/ImportPhaseView.h"
#include "support/TestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ImportPhaseView, LongFileNameAndHashWrapInsideANarrowCard)
{
    // No blank and no hyphen before a letter: nowhere a line may break on its own.
    const QString fileName = u"Export-2f1d5e6c8b3a_Kundenkartei_"_s.repeated(7).left(196) + u".zip"_s;
    // 33 characters times 7 are 231; cut to 196 and joined with the 4 of .zip they make 200.
    ASSERT_EQ(fileName.size(), 200);
    const ImportSourceInfo source{fileName, u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s,
                                  2'345'678};
    QWidget frame;
    auto *layout = new QVBoxLayout(&frame);
    auto *view = new ImportPhaseView(&frame);
    layout->addWidget(view);
    view->setContent(ImportPhaseContent::of(ImportPhase::ready(), &source, std::nullopt));

    // A name or hash laid out as one unbreakable line would push this minimum far past 400.
    EXPECT_LT(view->minimumSizeHint().width(), 400);
    frame.resize(600, 100);
    // The height depends on how the lines wrap, so it is asked for the same width that the frame
    // gets.
    frame.resize(600, frame.heightForWidth(600));
    frame.show();
    QApplication::processEvents();
    ViewShots::shoot(frame, u"import-phase-long-name"_s, false);
}

} // namespace
