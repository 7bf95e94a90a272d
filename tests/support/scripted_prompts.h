/*
 * Plays the user's side of the prompts from a script. The expect methods append steps to script_,
 * and the overrides the tested code calls pass what they show to take(), which removes the front
 * step, compares the two and hands back the step with its answer. Expectations must therefore be
 * queued before the code that prompts runs. Progress, printed lines and ended print jobs bypass
 * the script and are only recorded.
 */
#pragma once

// Prompts for tests: a queue of the messages, questions and input boxes a test expects,
// in order, each with its answer. Anything unexpected, or out of order, fails the test;
// so does an expectation left unused when the object is destroyed. Progress counts and
// printed lines are recorded for the test to inspect.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fields/number_text.h"
#include "hostfiles/prompts.h"

namespace testing_support {

class ScriptedPrompts : public hostfiles::Prompts {
 public:
  // ADD_FAILURE does not throw or return, so each leftover step gets its own report.
  ~ScriptedPrompts() override {
    for (const Step& step : script_)
      ADD_FAILURE() << "expected but never shown: " << describe(step);
  }

  // The title is compared too, so leaving it out means that an empty title is expected. Returning
  // the object lets expectations be chained in the order they should appear.
  ScriptedPrompts& expectMessage(std::string text, hostfiles::Icon icon, std::string title = {}) {
    script_.push_back(
        {Kind::message, std::move(text), icon, std::move(title), {}, false, std::nullopt});
    return *this;
  }
  // A message whose text `fits` says is the one expected; `described` names it on failure.
  ScriptedPrompts& expectMessageThat(std::function<bool(std::string_view)> fits,
                                     std::string described, hostfiles::Icon icon) {
    // `described` sits in the text field only for failure reports, because a set `fits` replaces
    // the text comparison. The icon must still match and the title must be empty.
    script_.push_back(
        {Kind::message, std::move(described), icon, {}, {}, false, std::nullopt, std::move(fits)});
    return *this;
  }
  ScriptedPrompts& expectYesNo(std::string text, hostfiles::Icon icon, bool answer,
                               std::string title = {}) {
    script_.push_back(
        {Kind::yesNo, std::move(text), icon, std::move(title), {}, answer, std::nullopt});
    return *this;
  }
  // A question asked with No as the answer Return gives.
  ScriptedPrompts& expectYesNoDefaultNo(std::string text, hostfiles::Icon icon, bool answer) {
    // No title can be given here, so a question shown with one fails the test.
    script_.push_back({Kind::yesNoDefaultNo, std::move(text), icon, {}, {}, answer, std::nullopt});
    return *this;
  }
  // `defaultAnswer` is what the box must offer, not what it returns; `answer` is returned, and
  // nullopt makes input() return no text.
  ScriptedPrompts& expectInput(std::string prompt, std::optional<std::string> answer,
                               std::string title = {}, std::string defaultAnswer = {}) {
    script_.push_back({Kind::input, std::move(prompt), hostfiles::Icon::none, std::move(title),
                       std::move(defaultAnswer), false, std::move(answer)});
    return *this;
  }

  // Also true when the last step was used up by a prompt that did not match it.
  bool done() const { return script_.empty(); }
  const std::vector<int>& progressCounts() const { return progress_; }
  const std::vector<std::string>& printedLines() const { return printed_; }
  int printJobsEnded() const { return printJobsEnded_; }

  void message(std::string_view text, std::string_view title, hostfiles::Icon icon) override {
    take(Kind::message, text, icon, title, {});
  }
  bool askYesNo(std::string_view text, std::string_view title, hostfiles::Icon icon,
                hostfiles::Answer onReturn) override {
    // The default button is part of the kind, so a question with the right text but the wrong
    // default fails as a mismatch.
    const Kind kind = onReturn == hostfiles::Answer::no ? Kind::yesNoDefaultNo : Kind::yesNo;
    const auto step = take(kind, text, icon, title, {});
    // A mismatch answers No, so the code under test carries on after the failure is recorded.
    return step && step->yes;
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override {
    const auto step = take(Kind::input, prompt, hostfiles::Icon::none, title, defaultAnswer);
    return step ? step->input : std::nullopt;
  }
  void progress(int count) override { progress_.push_back(count); }
  void printLine(std::string_view text) override { printed_.emplace_back(text); }
  void endPrintJob() override { ++printJobsEnded_; }
  std::string currencyText(fields::Currency amount) override {
    return "$" + fields::numberText(amount);
  }

 private:
  enum class Kind { message, yesNo, yesNoDefaultNo, input };
  struct Step {
    Kind kind;
    std::string text;
    hostfiles::Icon icon;
    std::string title;
    std::string defaultAnswer;
    bool yes;
    std::optional<std::string> input;
    // The default lets the other expect methods leave this last member out of their initializer
    // lists.
    std::function<bool(std::string_view)> fits = {};  // when set, decides on the text
  };

  static std::string kindName(Kind kind) {
    switch (kind) {
      case Kind::message: return "message";
      case Kind::yesNo: return "yes/no question";
      case Kind::yesNoDefaultNo: return "yes/no question with No as the default";
      case Kind::input: return "input box";
    }
    return "?";
  }
  static std::string describe(const Step& step) {
    return kindName(step.kind) + " \"" + step.text + "\" (icon " +
           std::to_string(static_cast<int>(step.icon)) + ", title \"" + step.title + "\")";
  }

  std::optional<Step> take(Kind kind, std::string_view text, hostfiles::Icon icon,
                           std::string_view title, std::string_view defaultAnswer) {
    // Held as a Step so that describe() can word both sides alike; its answer fields are fillers
    // and are not compared.
    const Step shown{
        kind, std::string(text), icon, std::string(title), std::string(defaultAnswer), false, {}};
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected " << describe(shown);
      return std::nullopt;
    }
    Step expected = script_.front();
    // The step is used up even when it does not match. With A and B queued, showing X and then B
    // reports one failure, for X against A, and B still gets its answer.
    script_.pop_front();
    const bool textFits = expected.fits ? expected.fits(text) : expected.text == text;
    if (expected.kind != kind || !textFits || expected.icon != icon || expected.title != title ||
        expected.defaultAnswer != defaultAnswer) {
      ADD_FAILURE() << "shown " << describe(shown) << "\n  expected " << describe(expected);
      return std::nullopt;
    }
    return expected;
  }

  std::deque<Step> script_;
  std::vector<int> progress_;
  std::vector<std::string> printed_;
  int printJobsEnded_ = 0;
};

}  // namespace testing_support
