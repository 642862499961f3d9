// The Save-As dialog's typing and keys, without a display: what the user types is kept whole (the
// cut to 31 characters is the caller's), Return answers OK, Escape Cancel, and only printable
// single-byte characters reach the field.
#include <gtest/gtest.h>

#include "support/DialogRecorder.h"
#include "toolkit/CModalDialogView.h"
#include "toolkit/CStandardDialogs.h"

namespace {

constexpr int kOk = 1, kCancel = 2;

CModalDialogView makeDialog() {
  return CModalDialogView("Save Preset As", 292, 152,
                          {{CDialogItem::kButton, CRect(117, 100, 192, 122), "OK", kOk},
                           {CDialogItem::kButton, CRect(201, 100, 276, 122), "Cancel", kCancel},
                           {CDialogItem::kEdit, CRect(27, 50, 229, 71), "", 100},
                           {CDialogItem::kText, CRect(28, 22, 130, 36), "Enter preset name:", -1}},
                          kOk, kCancel);
}

TEST(CModalDialogView, KeepsWhatIsTypedAndAnswersReturnAndEscape) {
  CModalDialogView dialog = makeDialog();
  for (char c : std::string(" Forty characters of a preset name, typ\xe9"))  // a Latin-1 letter too
    EXPECT_EQ(dialog.type(c), 0);
  dialog.type('\t');
  dialog.type('\x7f');
  EXPECT_EQ(dialog.editText(), " Forty characters of a preset name, typ\xe9");
  EXPECT_EQ(dialog.pressKey(SurfaceKey::kBackspace), 0);
  EXPECT_EQ(dialog.editText(), " Forty characters of a preset name, typ");
  EXPECT_EQ(dialog.pressKey(SurfaceKey::kReturn), kOk);
  EXPECT_EQ(dialog.pressKey(SurfaceKey::kEscape), kCancel);
  EXPECT_EQ(dialog.pressKey(SurfaceKey::kOther), 0);
}

TEST(CModalDialogView, TheFieldIsBoundedAndBackspaceStopsAtEmpty) {
  CModalDialogView dialog = makeDialog();
  EXPECT_EQ(dialog.pressKey(SurfaceKey::kBackspace), 0);
  for (size_t i = 0; i < CModalDialogView::kMaxEditLength + 10; ++i) dialog.type('x');
  EXPECT_EQ(dialog.editText().size(), CModalDialogView::kMaxEditLength);
}

TEST(CModalDialogView, ClicksFindTheButtons) {
  CModalDialogView dialog = makeDialog();
  EXPECT_EQ(dialog.buttonAt(150, 110), kOk);
  EXPECT_EQ(dialog.buttonAt(240, 110), kCancel);
  EXPECT_EQ(dialog.buttonAt(100, 60), 0);   // the edit field
  EXPECT_EQ(dialog.buttonAt(196, 110), 0);  // between the buttons
}

TEST(CModalDialogView, ALongNameScrollsSoItsEndStaysInTheField) {
  CModalDialogView dialog = makeDialog();
  CPixelBuffer shortName(292, 152), longName(292, 152);
  dialog.type('W');
  dialog.draw(shortName);
  for (int i = 0; i < 60; ++i) dialog.type('W');
  dialog.draw(longName);
  // The caret sits right after the text: near the field's right edge once the text is too wide,
  // and nothing is drawn outside the field.
  auto inked = [](const CPixelBuffer& p, int x0, int x1) {
    for (int y = 53; y < 68; ++y)
      for (int x = x0; x < x1; ++x)
        if ((p.at(x, y) & 0xFFFFFF) == 0) return true;
    return false;
  };
  EXPECT_FALSE(inked(shortName, 200, 226));
  EXPECT_TRUE(inked(longName, 200, 226));
  EXPECT_EQ(longName.at(231, 60), shortName.at(231, 60));
}

}  // namespace

namespace {

TEST(CStandardDialogs, AMessageBoxAnswersOkToEveryKeyAndShowsItsIcon) {
  CModalDialogView warning = CStandardDialogs::messageBox(
      "Veltran", "The preset could not be saved.\nNo room.", CDialogItem::kWarningIcon);
  CModalDialogView information = CStandardDialogs::messageBox(
      "Veltran", "The preset could not be saved.\nNo room.", CDialogItem::kInformationIcon);
  EXPECT_EQ(warning.getCaption(), "Veltran");
  EXPECT_EQ(warning.pressKey(SurfaceKey::kReturn), CStandardDialogs::kOk);
  EXPECT_EQ(warning.pressKey(SurfaceKey::kEscape), CStandardDialogs::kOk);
  EXPECT_EQ(warning.buttonAt(warning.width() - 20, warning.height() - 20), CStandardDialogs::kOk);
  // Wide enough for its longest line, and the two icons differ where they are drawn.
  EXPECT_GE(warning.width(), CModalDialogView::textWidth("The preset could not be saved.") + 66);
  CPixelBuffer a(warning.width(), warning.height()), b(information.width(), information.height());
  warning.draw(a);
  information.draw(b);
  EXPECT_NE(a.at(36, 44), b.at(36, 44));
  EXPECT_EQ(a.at(5, 5), b.at(5, 5));
}

/// The rows of r that hold a dark pixel (text is black): the text's height.
int darkRows(const CPixelBuffer& p, const CRect& r) {
  int rows = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    bool dark = false;
    for (int x = r.left; x < r.right; ++x) dark = dark || (p.at(x, y) & 0xFF) < 0x60;
    rows += dark;
  }
  return rows;
}

TEST(CStandardDialogs, AtTheEditorsScaleTheDialogsItsHitAreasAndItsTextGrow) {
  const CModalDialogView normal = CStandardDialogs::savePreset();
  CPixelBuffer normalPicture(normal.width(), normal.height());
  normal.draw(normalPicture);
  const CRect prompt(28, 21, 130, 36);  // the template's "Enter preset name:"
  EXPECT_EQ(normal.buttonAt(150, 110), CStandardDialogs::kOk);
  for (int percent : {150, 200}) {
    SCOPED_TRACE(percent);
    auto s = [percent](int v) { return (v * percent + 50) / 100; };
    const CModalDialogView big = CStandardDialogs::savePreset(percent);
    EXPECT_EQ(big.getScalePercent(), percent);
    EXPECT_EQ(big.width(), s(normal.width()));
    EXPECT_EQ(big.height(), s(normal.height()));
    EXPECT_EQ(big.buttonAt(s(150), s(110)), CStandardDialogs::kOk);
    EXPECT_EQ(big.buttonAt(s(240), s(110)), CStandardDialogs::kCancel);
    EXPECT_EQ(big.buttonAt(s(196), s(110)), 0);
    CPixelBuffer picture(big.width(), big.height());
    big.draw(picture);
    EXPECT_NEAR(darkRows(picture, CRect(s(prompt.left), s(prompt.top), s(prompt.right), s(prompt.bottom))),
                darkRows(normalPicture, prompt) * percent / 100.0, 2);
    // The message box too: its OK button at the scaled corner.
    const CModalDialogView box = CStandardDialogs::messageBox("Veltran", "The preset could not be saved.",
                                                              CDialogItem::kWarningIcon, percent);
    const CModalDialogView normalBox =
        CStandardDialogs::messageBox("Veltran", "The preset could not be saved.", CDialogItem::kWarningIcon);
    EXPECT_EQ(box.width(), s(normalBox.width()));
    EXPECT_EQ(box.buttonAt(box.width() - s(20), box.height() - s(20)), CStandardDialogs::kOk);
    EXPECT_EQ(box.buttonAt(box.width() - s(90), box.height() - s(20)), 0);
  }
}

TEST(EditorDialogs, AServiceInPlaceTakesTheWarningBoxesWithTheirOwner) {
  editordialogs::Recorder recorder;
  editordialogs::setRecorder(&recorder);
  int owner = 0;
  editordialogs::showMessageBox(&owner, "Veltran", "The preset could not be saved.");
  editordialogs::setRecorder(nullptr);
  ASSERT_EQ(recorder.messageTexts.size(), 1u);
  EXPECT_EQ(recorder.messageTexts[0], "The preset could not be saved.");
  EXPECT_EQ(recorder.lastMessageOwner, &owner);
}

}  // namespace
