// The editor's view in an X window of a small host, through the exported factory: the view runs
// on the host's run loop alone (an event handler on its connection and a timer), a wheel turn on
// a knob and a click on the key switch reach the host as one begin/perform/end edit each, and a
// host change moves the knob; the host's content scale sizes the view, which asks the host for the
// new size (resizeView) and keeps its own where the host refuses. Skips without an X display.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None among them) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "bindings/vst3/Vst3View.h"
#include "support/Vst3TestModule.h"

using namespace vst3;
using namespace vst3test;

namespace {

class RunLoopFrame : public Vst3Object<IPlugFrame, linuxui::IRunLoop> {
public:
  /// A host that agrees resizes its window and tells the view inside the call, as hosts do.
  tresult VST3_API resizeView(IPlugView* view, ViewRect* newSize) override {
    Resize r{newSize->right - newSize->left, newSize->bottom - newSize->top};
    ViewRect inside{};
    view->getSize(&inside);
    r.sizeInside = {inside.right - inside.left, inside.bottom - inside.top};
    if (agree) r.onSize = view->onSize(newSize);
    resizes.push_back(r);
    return agree ? kResultOk : kResultFalse;
  }
  struct Resize {
    int width, height;
    std::pair<int, int> sizeInside{};
    tresult onSize = kResultFalse;
  };
  bool agree = false;
  std::vector<Resize> resizes;
  tresult VST3_API registerEventHandler(linuxui::IEventHandler* h, linuxui::FileDescriptor fd) override {
    handler = h;
    descriptor = fd;
    return kResultOk;
  }
  tresult VST3_API unregisterEventHandler(linuxui::IEventHandler* h) override {
    if (h == handler) handler = nullptr;
    return kResultOk;
  }
  tresult VST3_API registerTimer(linuxui::ITimerHandler* t, linuxui::TimerInterval ms) override {
    timer = t;
    interval = ms;
    return kResultOk;
  }
  tresult VST3_API unregisterTimer(linuxui::ITimerHandler* t) override {
    if (t == timer) timer = nullptr;
    return kResultOk;
  }
  /// What the host's loop does for a while: the handler when the connection is readable (here:
  /// always offered), the timer at each turn.
  void turn(int times) {
    for (int i = 0; i < times; ++i) {
      if (handler) handler->onFDIsSet(descriptor);
      if (timer) timer->onTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  linuxui::IEventHandler* handler = nullptr;
  linuxui::ITimerHandler* timer = nullptr;
  int descriptor = -1;
  linuxui::TimerInterval interval = 0;
};

class Edits : public Vst3Object<IComponentHandler> {
public:
  tresult VST3_API beginEdit(ParamID id) override { return note('b', id); }
  tresult VST3_API performEdit(ParamID id, ParamValue) override { return note('p', id); }
  tresult VST3_API endEdit(ParamID id) override { return note('e', id); }
  tresult VST3_API restartComponent(int32) override { return kResultOk; }
  tresult note(char kind, ParamID id) {
    seen += kind;
    seen += static_cast<char>('0' + id);
    return kResultOk;
  }
  std::string seen;
};

std::vector<unsigned long> pixelsOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return {};
  XImage* image = XGetImage(display, window, 0, 0, 660, 289, AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (!image) return pixels;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 660; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

std::pair<int, int> sizeOf(IPlugView* view) {
  ViewRect r{};
  EXPECT_EQ(view->getSize(&r), kResultOk);
  return {r.right - r.left, r.bottom - r.top};
}

std::pair<int, int> windowSize(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return {attributes.width, attributes.height};
}

/// Loads the module as a host does (its entry, its factory) and creates the effect, initialised.
void createEffect(DynamicLibrary& library, Vst3Ptr<IComponent>& component) {
  std::string error;
  ASSERT_TRUE(enterModule(library, error)) << error;
  const Vst3Ptr<IPluginFactory> factory = factoryOf(library);
  ASSERT_TRUE(factory);
  ASSERT_EQ(factory->createInstance(kClassId.bytes, IComponent::iid.bytes, component.put()), kResultOk);
  component->initialize(nullptr);
}

TEST(Vst3ViewX11, RunsOnTheHostsLoopSendsGesturesAndFollowsTheHost) {
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) GTEST_SKIP() << "no X display";
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 660, 289, 0, 0, 0);
  // Past the window manager: mapped at once, where the test reads its pixels.
  XSetWindowAttributes unmanaged{};
  unmanaged.override_redirect = True;
  XChangeWindowAttributes(display, parent, CWOverrideRedirect, &unmanaged);
  XMapRaised(display, parent);
  XWindowAttributes shown{};
  for (int i = 0; i < 200 && XGetWindowAttributes(display, parent, &shown) && shown.map_state != IsViewable;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  DynamicLibrary library;
  Vst3Ptr<IComponent> component;
  ASSERT_NO_FATAL_FAILURE(createEffect(library, component));
  Vst3Ptr<IEditController> controller = component.query<IEditController>();
  Vst3Ptr<IAudioProcessor> processor = component.query<IAudioProcessor>();
  Vst3Ptr<Edits> edits(new Edits);
  controller->setComponentHandler(edits.get());

  Vst3Ptr<IPlugView> view(controller->createView("editor"));
  ASSERT_TRUE(view);
  EXPECT_EQ(controller->createView("editor"), nullptr);  // one at a time
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right - size.left, 660);
  EXPECT_EQ(size.bottom - size.top, 289);
  EXPECT_EQ(view->canResize(), kResultFalse);

  Vst3Ptr<RunLoopFrame> frame(new RunLoopFrame);
  view->setFrame(frame.get());
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_GE(frame->descriptor, 0);
  EXPECT_EQ(frame->interval, 30u);
  ASSERT_TRUE(frame->handler && frame->timer);
  frame->turn(10);

  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &children, &count));
  ASSERT_EQ(count, 1u);
  const Window editorWindow = children[0];
  XFree(children);

  // One notch of the wheel over the threshold knob: one gesture.
  XEvent wheel{};
  wheel.xbutton.type = ButtonPress;
  wheel.xbutton.display = display;
  wheel.xbutton.window = editorWindow;
  wheel.xbutton.x = 262;
  wheel.xbutton.y = 99;
  wheel.xbutton.button = Button4;
  wheel.xbutton.same_screen = True;
  XSendEvent(display, editorWindow, True, ButtonPressMask, &wheel);
  XFlush(display);
  for (int i = 0; i < 100 && edits->seen.empty(); ++i) frame->turn(1);
  EXPECT_EQ(edits->seen, "b2p2e2");

  // A click on the key switch (left of the preset controls in the top bar): Key to External in
  // one gesture, to the host as id 9.
  edits->seen.clear();
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent click{};
    click.xbutton.type = type;
    click.xbutton.display = display;
    click.xbutton.window = editorWindow;
    click.xbutton.x = 96;
    click.xbutton.y = 14;
    click.xbutton.button = Button1;
    click.xbutton.same_screen = True;
    XSendEvent(display, editorWindow, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &click);
  }
  XFlush(display);
  for (int i = 0; i < 100 && edits->seen.size() < 6; ++i) frame->turn(1);
  EXPECT_EQ(edits->seen, "b9p9e9");
  EXPECT_EQ(controller->getParamNormalized(9), 1.0);

  // A change from the host, in process, moves the knob at the view's next idle.
  frame->turn(5);
  const std::vector<unsigned long> before = pixelsOf(display, editorWindow);
  ASSERT_FALSE(before.empty());
  ProcessSetup setup{kRealtime, kSample32, 64, 48000};
  processor->setupProcessing(setup);
  component->setActive(1);
  processor->setProcessing(1);
  struct OneChange : Vst3Object<IParameterChanges, IParamValueQueue> {
    int32 VST3_API getParameterCount() override { return 1; }
    IParamValueQueue* VST3_API getParameterData(int32 i) override { return i == 0 ? this : nullptr; }
    IParamValueQueue* VST3_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    ParamID VST3_API getParameterId() override { return 2; }
    int32 VST3_API getPointCount() override { return 1; }
    tresult VST3_API getPoint(int32, int32& offset, ParamValue& value) override {
      offset = 0;
      value = 0.9;
      return kResultOk;
    }
    tresult VST3_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
  };
  Vst3Ptr<OneChange> change(new OneChange);
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.inputParameterChanges = change.get();
  processor->process(data);
  frame->turn(10);
  EXPECT_NE(pixelsOf(display, editorWindow), before);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(frame->handler, nullptr);
  EXPECT_EQ(frame->timer, nullptr);
  processor->setProcessing(0);
  component->setActive(0);
  view.reset();
  controller->setComponentHandler(nullptr);
  controller.reset();
  processor.reset();
  component->terminate();
  component.reset();
  EXPECT_TRUE(exitModule(library));
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
}

TEST(Vst3ViewX11, TheHostsContentScaleSizesTheViewThroughResizeViewWhichTheHostMayRefuse) {
  // The user's Size choice in a folder of the test's own, none there: Automatic.
  setenv("XDG_CONFIG_HOME",
         (std::filesystem::temp_directory_path() / ("veltran-vst3-view-" + std::to_string(getpid()))).c_str(),
         1);
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) GTEST_SKIP() << "no X display";
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1320, 578, 0, 0, 0);
  XSync(display, False);  // the window exists for the editor's own connection
  DynamicLibrary library;
  Vst3Ptr<IComponent> component;
  ASSERT_NO_FATAL_FAILURE(createEffect(library, component));
  Vst3Ptr<IEditController> controller = component.query<IEditController>();
  Vst3Ptr<IPlugView> view(controller->createView("editor"));
  ASSERT_TRUE(view);
  Vst3Ptr<IPlugViewContentScaleSupport> scaling = view.query<IPlugViewContentScaleSupport>();
  ASSERT_TRUE(scaling);
  // Before the window: the size follows the factor, one fixed size per scale.
  EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
  EXPECT_EQ(scaling->setContentScaleFactor(0.0f), kInvalidArgument);
  EXPECT_EQ(sizeOf(view.get()), std::make_pair(1320, 578));
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect proposed{10, 20, 810, 420};
  ASSERT_EQ(view->checkSizeConstraint(&proposed), kResultOk);
  EXPECT_EQ(proposed.right - proposed.left, 1320);
  EXPECT_EQ(proposed.bottom - proposed.top, 578);
  ViewRect small{0, 0, 660, 289}, big{0, 0, 1320, 578};
  EXPECT_EQ(view->onSize(&small), kResultFalse);
  EXPECT_EQ(view->onSize(&big), kResultOk);

  Vst3Ptr<RunLoopFrame> frame(new RunLoopFrame);
  view->setFrame(frame.get());
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  frame->turn(3);
  EXPECT_TRUE(frame->resizes.empty());  // it opened at the size it gave
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &children, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(windowSize(display, children[0]), std::make_pair(1320, 578));
  XFree(children);

  // With the window open a new factor goes to the host at the next idle; getSize inside the
  // request answers the size asked for, and onSize takes it.
  const struct {
    float factor;
    bool agree;
    std::pair<int, int> asked, size;
  } kCases[] = {
      {1.5f, false, {990, 434}, {1320, 578}},  // refused: the view keeps its size
      {1.5f, true, {990, 434}, {990, 434}},    // the host's word again, now agreed
      {1.0f, true, {660, 289}, {660, 289}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.factor);
    frame->resizes.clear();
    frame->agree = c.agree;
    ASSERT_EQ(scaling->setContentScaleFactor(c.factor), kResultOk);
    frame->turn(2);
    ASSERT_EQ(frame->resizes.size(), 1u);
    const RunLoopFrame::Resize& r = frame->resizes[0];
    EXPECT_EQ(std::make_pair(r.width, r.height), c.asked);
    EXPECT_EQ(r.sizeInside, c.asked);
    if (c.agree) EXPECT_EQ(r.onSize, kResultOk);
    EXPECT_EQ(sizeOf(view.get()), c.size);
    // The editor's window is the size the view says.
    ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &children, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(windowSize(display, children[0]), c.size);
    XFree(children);
  }
  EXPECT_EQ(view->removed(), kResultOk);
  scaling.reset();
  view.reset();
  controller.reset();
  component->terminate();
  component.reset();
  EXPECT_TRUE(exitModule(library));
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
}

}  // namespace
