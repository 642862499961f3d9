// The resource section that the resource script builds (linked into this executable exactly as
// into the plug-in library): the ten bitmaps with the editor's sizes, and the Save-As dialog
// template item by item, as DialogBoxParamA will read it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "BitmapTable.h"

namespace {

using namespace resourcetest;

struct Resource {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

Resource findResource(int id, LPCSTR type) {
  HRSRC found = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(GetModuleHandleA(nullptr), found);
  return {static_cast<const unsigned char*>(LockResource(loaded)),
          SizeofResource(GetModuleHandleA(nullptr), found)};
}

TEST(ResourceSection, EachBitmapIsAnUncompressedDibOfTheEditorsSize) {
  for (const ExpectedBitmap& expected : kExpectedBitmaps) {
    SCOPED_TRACE(expected.id);
    const Resource bmp = findResource(expected.id, MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    ASSERT_NE(bmp.data, nullptr);
    ASSERT_GE(bmp.size, 40u);
    const DibHeader h = DibHeader::read(bmp.data);
    EXPECT_EQ(h.headerSize, 40u);
    EXPECT_EQ(h.width, expected.width);
    EXPECT_EQ(h.height, expected.frames * expected.frameHeight);
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_GE(bmp.size, 40 + h.pixelBytes());
  }
}

TEST(ResourceSection, BitmapsLoadThroughTheSystem) {
  for (const ExpectedBitmap& expected : kExpectedBitmaps) {
    HBITMAP handle = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(expected.id));
    ASSERT_NE(handle, nullptr) << expected.id;
    BITMAP info{};
    GetObjectA(handle, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, expected.width) << expected.id;
    EXPECT_EQ(info.bmHeight, expected.frames * expected.frameHeight) << expected.id;
    DeleteObject(handle);
  }
}

// Reads a DLGTEMPLATEEX in order: every field is where the system's dialog loader looks for it.
class TemplateReader {
public:
  explicit TemplateReader(const unsigned char* p) : p_(p) {}
  uint16_t word() { return readU16(take(2)); }
  uint32_t dword() { return readU32(take(4)); }
  int16_t coordinate() { return int16_t(word()); }
  // A name-or-ordinal field: 0xFFFF and an ordinal, or a NUL-terminated UTF-16 string.
  std::string nameOrOrdinal() {
    uint16_t first = word();
    if (first == 0xFFFF) return "#" + std::to_string(word());
    std::string text;
    for (uint16_t c = first; c != 0; c = word()) text += char(c);
    return text;
  }
  void alignToDword() {
    while ((reinterpret_cast<uintptr_t>(p_) & 3) != 0) ++p_;
  }
  const unsigned char* take(size_t n) {
    const unsigned char* at = p_;
    p_ += n;
    return at;
  }

private:
  const unsigned char* p_;
};

struct ExpectedItem {
  const char* windowClass;  // ordinal of the predefined class: 0x80 button, 0x81 edit, 0x82 static
  int32_t id;
  int16_t x, y, cx, cy;
  uint32_t style;
  const char* text;
};

TEST(ResourceSection, SavePresetDialogTemplate) {
  const Resource dialog = findResource(kDialogSavePreset, RT_DIALOG);
  ASSERT_NE(dialog.data, nullptr);
  TemplateReader r(dialog.data);
  EXPECT_EQ(r.word(), 1);       // extended template version
  EXPECT_EQ(r.word(), 0xFFFF);  // extended template signature
  r.dword();                    // help id
  EXPECT_EQ(r.dword(), 0u);     // extended style
  EXPECT_EQ(r.dword(), DWORD(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
  const uint16_t itemCount = r.word();
  ASSERT_EQ(itemCount, 4);
  EXPECT_EQ(r.coordinate(), 0);
  EXPECT_EQ(r.coordinate(), 0);
  EXPECT_EQ(r.coordinate(), 195);
  EXPECT_EQ(r.coordinate(), 94);
  EXPECT_EQ(r.nameOrOrdinal(), "");  // no menu
  EXPECT_EQ(r.nameOrOrdinal(), "");  // the standard dialog class
  EXPECT_EQ(r.nameOrOrdinal(), "Save Preset As");
  EXPECT_EQ(r.word(), 8);  // point size
  r.word();                // weight
  r.take(2);               // italic, character set
  EXPECT_EQ(r.nameOrOrdinal(), "MS Sans Serif");

  const DWORD child = WS_CHILD | WS_VISIBLE;
  const ExpectedItem items[] = {
      {"#128", IDOK, 78, 62, 50, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON, "OK"},
      {"#128", IDCANCEL, 134, 62, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON, "Cancel"},
      {"#129", kDialogNameField, 18, 31, 135, 13, child | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
       ""},
      {"#130", -1, 19, 14, 68, 9, child | SS_LEFT | WS_GROUP, "Enter preset name:"},
  };
  for (const ExpectedItem& item : items) {
    SCOPED_TRACE(item.text);
    r.alignToDword();
    r.dword();  // help id
    EXPECT_EQ(r.dword(), 0u);
    EXPECT_EQ(r.dword(), item.style);
    EXPECT_EQ(r.coordinate(), item.x);
    EXPECT_EQ(r.coordinate(), item.y);
    EXPECT_EQ(r.coordinate(), item.cx);
    EXPECT_EQ(r.coordinate(), item.cy);
    EXPECT_EQ(int32_t(r.dword()), item.id);
    EXPECT_EQ(r.nameOrOrdinal(), item.windowClass);
    EXPECT_EQ(r.nameOrOrdinal(), item.text);
    r.take(r.word());  // creation data
  }
}

}  // namespace
