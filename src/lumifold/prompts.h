#pragma once

#include <functional>
#include <string_view>

namespace lumifold {

enum class MessageIcon { none, information, warning, error };
enum class BeepKind { error, information };

// How the workflows talk to the user: the window answers with message boxes, beeps and
// its progress bar, the command line prints, tests record.
class LumifoldPrompts {
 public:
  LumifoldPrompts() = default;
  virtual ~LumifoldPrompts() = default;
  LumifoldPrompts(const LumifoldPrompts&) = delete;
  LumifoldPrompts& operator=(const LumifoldPrompts&) = delete;

  virtual void message(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  virtual void beep(BeepKind kind) = 0;
  // A question answered Yes (true) or No; No unless the user chooses Yes.
  virtual bool confirm(std::string_view question, std::string_view caption) {
    (void)question;
    (void)caption;
    return false;
  }
  // The progress bar's position, 0 to 100.
  virtual void progress(int position) = 0;
  // Convert All: `done` of the `total` checked pictures have been dealt with.
  virtual void pictureCount(int done, int total) {
    (void)done;
    (void)total;
  }
  // Whether the user asked Convert All to stop after the pictures under way.
  virtual bool stopRequested() { return false; }
  // Runs work that blocks for a while (a conversion, waiting for one); the window keeps
  // handling its events meanwhile.
  virtual void whileWaiting(const std::function<void()>& work) { work(); }
};

}  // namespace lumifold
