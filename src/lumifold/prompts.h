#pragma once

#include <functional>
#include <string_view>

#include "prompts/user_prompts.h"

namespace lumifold {

using prompts::Answer;
using prompts::Icon;

enum class BeepKind { error, information };

// How the workflows talk to the user: the messages and Yes/No questions of every
// program, beeps, and the progress of the conversions. The window answers with message
// boxes, beeps and its progress bar, the command line prints, tests record.
class LumifoldPrompts : public prompts::UserPrompts {
 public:
  virtual void beep(BeepKind kind) = 0;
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
