// The editor's dialogs on POSIX: the Save-As dialog and the About box as small X11 windows of our
// own (X11ModalDialog), laid out after the library's dialog template and a Windows message box,
// and web pages through xdg-open, started without a shell.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/EditorDialogs.h"
#include "platform/X11ModalDialog.h"

namespace {

// Dialog units of the Save-As template, in pixels: the template's font ("MS Sans Serif" 8 point
// at 96 dpi) has an average character 6 pixels wide and 13 high; a unit is a quarter of the width
// and an eighth of the height.
constexpr int kBaseUnitX = 6, kBaseUnitY = 13;
constexpr int kOk = 1, kCancel = 2;

struct TemplateItem {
  X11DialogItem::Kind kind;
  int x, y, w, h;  // dialog units
  const char* text;
  int id;
};

// The Save-As template (resource 1028), in its own order.
constexpr int kSaveDialogWidth = 195, kSaveDialogHeight = 94;
const TemplateItem kSaveDialog[] = {
    {X11DialogItem::kButton, 78, 62, 50, 14, "OK", kOk},
    {X11DialogItem::kButton, 134, 62, 50, 14, "Cancel", kCancel},
    {X11DialogItem::kEdit, 18, 31, 135, 13, "", 100},
    {X11DialogItem::kText, 19, 14, 68, 9, "Enter preset name:", -1},
};

int pixelsX(int units) {
  return units * kBaseUnitX / 4;
}
int pixelsY(int units) {
  return units * kBaseUnitY / 8;
}

// The About box after a Windows message box: the icon at the top left, the text beside it, and
// the OK button at the bottom right. Pixels.
constexpr int kIconSize = 32, kIconLeft = 20, kIconTop = 22;
constexpr int kTextLeft = 66, kTextTop = 22, kTextRight = 28;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonMargin = 11;
constexpr int kMinimumAboutWidth = 220;

// The first executable called name in the folders of PATH, or "".
std::string findInPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Runs program with one argument, detached from the host: a child forks the program's process
// and ends at once, so the host is left with no child to wait for (and no zombie) however long
// the program runs. Between fork and exec only async-signal-safe calls are made, since the host
// may have other threads.
void launchDetached(const std::string& program, const char* argument) {
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    if (fork() == 0) {
      // The program must not keep the host's files, sockets and devices open, nor its signal mask.
      if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (int fd = 3; fd < 1024; ++fd) close(fd);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execv(program.c_str(), argv);
      _exit(127);
    }
    _exit(0);
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

namespace editordialogs {

bool hasEditorWindowSystem() {
  return true;
}

namespace native {

void runSavePresetDialog(void* ownerWindow, char* name) {
  std::vector<X11DialogItem> items;
  for (const TemplateItem& t : kSaveDialog)
    items.push_back(
        {t.kind, CRect(pixelsX(t.x), pixelsY(t.y), pixelsX(t.x) + pixelsX(t.w), pixelsY(t.y) + pixelsY(t.h)),
         t.text, t.id});
  X11ModalDialog dialog("Save Preset As", pixelsX(kSaveDialogWidth), pixelsY(kSaveDialogHeight),
                        std::move(items), kOk, kCancel,
                        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ownerWindow)));
  name[0] = 0;
  if (dialog.run() != kOk) return;
  const std::string& typed = dialog.editText();
  const size_t length = std::min(typed.size(), static_cast<size_t>(kMaxTypedName));
  std::memcpy(name, typed.data(), length);
  name[length] = 0;
}

void showAboutBox(const char* text) {
  const std::string body = text ? text : "";
  int lines = 1, widest = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = body.find('\n', start);
    widest = std::max(widest, X11ModalDialog::textWidth(body.substr(start, end - start)));
    if (end == std::string::npos) break;
    ++lines;
    start = end + 1;
  }
  const int textHeight = std::max(kIconSize, lines * X11ModalDialog::lineHeight());
  const int width = std::max(kMinimumAboutWidth, kTextLeft + widest + kTextRight);
  const int height = kTextTop + textHeight + kButtonMargin * 2 + kButtonHeight + 8;
  std::vector<X11DialogItem> items = {
      {X11DialogItem::kInformationIcon,
       CRect(kIconLeft, kIconTop, kIconLeft + kIconSize, kIconTop + kIconSize), "", 0},
      {X11DialogItem::kText, CRect(kTextLeft, kTextTop, width - kTextRight / 2, kTextTop + textHeight), body,
       0},
      {X11DialogItem::kButton,
       CRect(width - kButtonMargin - kButtonWidth, height - kButtonMargin - kButtonHeight,
             width - kButtonMargin, height - kButtonMargin),
       "OK", kOk},
  };
  // A message box without an owner: Return, Escape, the close box and OK all end it.
  X11ModalDialog(std::string(), width, height, std::move(items), kOk, kOk, 0).run();
}

void openUrl(const char* url) {
  if (!url || !*url) return;
  const std::string opener = findInPath("xdg-open");
  if (!opener.empty()) launchDetached(opener, url);
}

}  // namespace native

}  // namespace editordialogs
