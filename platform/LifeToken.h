// Whether an object outlived a call that may have destroyed it. The editor's modal loops (pop-up
// menus, dialogs, message boxes) run the host's own code while they wait: its timers and window
// messages on Windows, its idle on X11. The host may close the editor there, or the whole effect,
// and the object whose method started the loop is then gone when the loop returns. Such a method
// takes a Watch of its object's token before the call and, when the watch says the object died,
// returns at once without touching any member.
//
// Thread rule: the thread of the object (the editor's window thread); no locking.
#pragma once

#include <memory>

class LifeToken {
public:
  LifeToken() : alive(std::make_shared<bool>(true)) {}
  /// The owner is going: every watch taken from this token reports it from now on.
  ~LifeToken() { *alive = false; }
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;

  class Watch {
  public:
    /// Whether the token's owner still exists.
    bool alive() const { return *flag; }

  private:
    friend class LifeToken;
    explicit Watch(std::shared_ptr<const bool> flag) : flag(std::move(flag)) {}
    std::shared_ptr<const bool> flag;
  };

  Watch watch() const { return Watch(alive); }

private:
  std::shared_ptr<bool> alive;
};
