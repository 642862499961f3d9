// The editors of every instance share one decoded copy of each bitmap: two instances' backgrounds
// are the same pixels, the pixels go with the last instance, and 1,000 instances created with
// their editors opened and closed leave none behind (the AddressSanitizer build reports any block
// they lose).
#include <gtest/gtest.h>

#include "editor/CHalvoEditor.h"
#include "resources/ResourceIds.h"
#include "support/TwoEditors.h"
#include "toolkit/CBitmap.h"

namespace {

CHalvoEditor* editorOf(CHalvoVST& effect) {
  return dynamic_cast<CHalvoEditor*>(effect.getEditor());
}

const int kEveryBitmap[] = {kBitmapBackground,  kBitmapKnob,         kBitmapArrowLeft,
                            kBitmapArrowRight,  kBitmapBypassButton, kBitmapNeedleMeter,
                            kBitmapMeterSwitch, kBitmapModeSwitch,   kBitmapTube};

TEST(SharedBitmaps, TwoInstancesShareOneDecodedBackgroundUntilTheLastGoes) {
  ASSERT_EQ(CBitmap::sharedHolders(kBitmapBackground), 0);
  auto* first = new CHalvoVST(two_editors::quietHost);
  auto* second = new CHalvoVST(two_editors::quietHost);
  ASSERT_NE(editorOf(*first), nullptr);
  ASSERT_NE(editorOf(*second), nullptr);
  const CBitmap* a = editorOf(*first)->background;
  const CBitmap* b = editorOf(*second)->background;
  EXPECT_NE(a, b);  // each editor holds its background through a reference of its own
  EXPECT_EQ(&a->getPixels(), &b->getPixels());
  EXPECT_EQ(a->getWidth(), 660);
  EXPECT_EQ(CBitmap::sharedHolders(kBitmapBackground), 2);
  delete first;
  EXPECT_EQ(CBitmap::sharedHolders(kBitmapBackground), 1);
  EXPECT_EQ(b->getWidth(), 660);  // the other instance's picture stays
  delete second;
  EXPECT_EQ(CBitmap::sharedHolders(kBitmapBackground), 0);
}

TEST(SharedBitmaps, AThousandInstancesWithTheirEditorsLeaveNoPicturesBehind) {
  for (int i = 0; i < 1000; ++i) {
    auto* effect = new CHalvoVST(two_editors::quietHost);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    // The open window's controls hold the shared control pictures.
    if (i == 0) {
      EXPECT_GT(CBitmap::sharedHolders(kBitmapKnob), 0);
    }
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
  }
  for (int id : kEveryBitmap) EXPECT_EQ(CBitmap::sharedHolders(id), 0) << id;
}

}  // namespace
