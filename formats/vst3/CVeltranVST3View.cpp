#include "formats/vst3/CVeltranVST3View.h"

#include <cstring>

#include "editor/CHalvoEditor.h"
#include "formats/vst3/CVeltranVST3EditorTimer.h"
#include "formats/vst3/CVeltranVST3Effect.h"
#include "toolkit/CFrame.h"

using namespace vst3;

namespace {

#if defined(_WIN32)
constexpr const char* kPlatformType = kPlatformTypeHWND;
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

void idleEditor(void* context) {
  static_cast<CVeltranVST3View*>(context)->onTimer();
}

}  // namespace

CVeltranVST3View::CVeltranVST3View(CVeltranVST3Effect& effect, CHalvoEditor& editor)
    : effect(effect), editor(editor) {
  effect.addRef();
  editor.requestWindowSize = [this](int width, int height) { return askHostForSize(width, height); };
}

CVeltranVST3View::~CVeltranVST3View() {
  removed();
  editor.requestWindowSize = nullptr;
  effect.viewClosed(this);
  effect.release();
}

tresult CVeltranVST3View::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult CVeltranVST3View::attached(void* parent, FIDString type) {
  if (!parent || isPlatformTypeSupported(type) != kResultTrue || editor.opened) return kResultFalse;
  editor.open(parent);
  CFrame* editorFrame = editor.getFrame();
  if (!editorFrame || !editorFrame->getSystemWindow()) {
    editor.close();
    return kResultFalse;
  }
  if (frame &&
      frame->queryInterface(linuxui::IRunLoop::iid.bytes, reinterpret_cast<void**>(&runLoop)) == kResultOk &&
      runLoop) {
    const int descriptor = editorFrame->getBackend() ? editorFrame->getBackend()->eventDescriptor() : -1;
    if (descriptor >= 0) handlerRegistered = runLoop->registerEventHandler(this, descriptor) == kResultOk;
    timerRegistered = runLoop->registerTimer(this, kIdleMilliseconds) == kResultOk;
  } else {
    runLoop = nullptr;
    timer = CVeltranVST3EditorTimer::create(kIdleMilliseconds, idleEditor, this);
  }
  return kResultOk;
}

tresult CVeltranVST3View::removed() {
  stopIdle();
  if (editor.opened) editor.close();
  return kResultOk;
}

void CVeltranVST3View::stopIdle() {
  if (runLoop) {
    if (handlerRegistered) runLoop->unregisterEventHandler(this);
    if (timerRegistered) runLoop->unregisterTimer(this);
    runLoop->release();
  }
  runLoop = nullptr;
  handlerRegistered = timerRegistered = false;
  if (timer) CVeltranVST3EditorTimer::destroy(timer);
  timer = nullptr;
}

tresult CVeltranVST3View::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  if (resizing) {
    *size = asked;
    return kResultOk;
  }
  ERect* rect = nullptr;
  if (!editor.getRect(&rect) || !rect) return kInvalidArgument;
  *size = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
  return kResultOk;
}

tresult CVeltranVST3View::onSize(ViewRect* newSize) {
  ViewRect own{};
  if (!newSize || getSize(&own) != kResultOk) return kInvalidArgument;
  return newSize->right - newSize->left == own.right && newSize->bottom - newSize->top == own.bottom
             ? kResultOk
             : kResultFalse;
}

tresult CVeltranVST3View::setContentScaleFactor(ScaleFactor factor) {
  if (!(factor > 0.0f) || factor > 10.0f) return kInvalidArgument;
  editor.setHostScale(factor);
  return kResultOk;
}

bool CVeltranVST3View::askHostForSize(int width, int height) {
  // Without a frame there is nobody to ask: the window stays as it is.
  if (!frame) return false;
  asked = {0, 0, width, height};
  ViewRect wanted = asked;
  resizing = true;
  const bool agreed = frame->resizeView(this, &wanted) == kResultOk;
  resizing = false;
  return agreed;
}

tresult CVeltranVST3View::setFrame(IPlugFrame* newFrame) {
  frame = newFrame;
  return kResultOk;
}

tresult CVeltranVST3View::checkSizeConstraint(ViewRect* rect) {
  ViewRect own{};
  if (!rect || getSize(&own) != kResultOk) return kInvalidArgument;
  rect->right = rect->left + own.right;
  rect->bottom = rect->top + own.bottom;
  return kResultOk;
}

// Both do the editor's idle: it reads the window's events, moves the controls to the values set
// since, redraws and reads the meters.
void CVeltranVST3View::onFDIsSet(linuxui::FileDescriptor) {
  if (editor.opened) editor.idle();
}

void CVeltranVST3View::onTimer() {
  if (editor.opened) editor.idle();
}
