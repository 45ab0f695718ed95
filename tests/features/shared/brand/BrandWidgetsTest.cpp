/*
 * Checks two brand widgets by looking at what they build and draw. The section title is examined
 * through its child labels, one for the text and one before it when a symbol is given. The panel
 * is laid out in a window to measure its width and the inset of its content.
 */
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/BrandPanel.h"
#include "features/shared/brand/BrandSectionTitle.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<QLabel *> labels(const QWidget &widget)
{
    return widget.findChildren<QLabel *>();
}

TEST(BrandSectionTitle, ShowsOnlyTheTextWithoutASymbol)
{
    const BrandSectionTitle title(u"Kontakt"_s);
    ASSERT_EQ(labels(title).size(), 1);
    EXPECT_EQ(labels(title).first()->text(), u"Kontakt"_s);
    // Plain text keeps Qt from treating markup in a title as formatting.
    EXPECT_EQ(labels(title).first()->textFormat(), Qt::PlainText);
}

TEST(BrandSectionTitle, DrawsTheSymbolInPetrol)
{
    const BrandSectionTitle title(u"<b>Tiere</b>"_s, u"pawprint"_s);
    ASSERT_EQ(labels(title).size(), 2);
    const QImage symbol = labels(title).first()->pixmap().toImage();
    ASSERT_FALSE(symbol.isNull());
    bool sawPetrol = false;
    // The symbol's shape is not known here, so the search takes any pixel and stops at the first
    // match. It asks for full opacity because softened edge pixels are partly transparent.
    for (int y = 0; y < symbol.height() && !sawPetrol; ++y) {
        for (int x = 0; x < symbol.width() && !sawPetrol; ++x) {
            const QColor pixel = symbol.pixelColor(x, y);
            sawPetrol = pixel.alpha() == 255 && pixel.rgb() == Brand::petrol().rgb();
        }
    }
    EXPECT_TRUE(sawPetrol);
    EXPECT_EQ(title.title(), u"<b>Tiere</b>"_s);
}

TEST(BrandPanel, SpansTheFullWidthWithContentFourteenPointsIn)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without its own margins the window leaves its whole 400 to the panel.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new BrandPanel;
    auto *content = new QLabel(u"kurz"_s);
    // Keeps the label at its natural size, so the panel has to fill the width without help from
    // its content.
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    panel->contentLayout()->addWidget(content);
    layout->addWidget(panel);
    layout->addStretch();
    window.resize(400, 300);
    window.show();
    // Layouts normally run later from the event loop. They are activated by hand, the outer one
    // first, because it sets the panel size that the inner one divides.
    layout->activate();
    panel->contentLayout()->activate();

    EXPECT_EQ(panel->width(), 400);
    EXPECT_EQ(content->x(), 14);
    EXPECT_EQ(content->y(), 14);
}

} // namespace
