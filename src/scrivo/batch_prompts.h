#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/env.h"
#include "scrivo/command_line.h"
#include "scrivo/prompts.h"

namespace scrivo {

// Answers the workflows' questions from the command-line options and prints each
// message and question, with its answer, to standard error.
class BatchPrompts final : public ScrivoPrompts {
 public:
  BatchPrompts(const CommandLine& line, platform::Env& env, std::ostream& err)
      : line_(line), env_(env), err_(err) {}

  void message(std::string_view text, std::string_view caption, Icon icon) override;
  bool askYesNo(std::string_view text, std::string_view caption, Icon icon,
                Answer onReturn) override;
  std::optional<std::filesystem::path> askFileToAdd() override;
  std::optional<NoteAnswer> askNote(std::string_view item, bool moveSelected) override;
  std::optional<std::filesystem::path> askNewFileName(
      const std::filesystem::path& proposed) override;
  std::optional<AddressAnswer> askAddress() override;

 private:
  const CommandLine& line_;
  platform::Env& env_;
  std::ostream& err_;
};

}  // namespace scrivo
