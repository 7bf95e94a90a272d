#include "lumifold/command_line.h"

#include "lumifold/whole_number.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  std::variant<CommandLine, std::string> run() {
    while (at_ < args_.size()) {
      const std::string& option = args_[at_++];
      if (auto error = take(option)) return *error;
    }
    return check();
  }

 private:
  std::optional<std::string> take(const std::string& option) {
    using Mode = CommandLine::Mode;
    if (option == "--help" || option == "-h") return setMode(Mode::help, option);
    if (option == "--folder") return value(option, folder_);
    if (option == "--src") return value(option, line_.src);
    if (option == "--book") return value(option, line_.book);
    if (option == "--part") return value(option, line_.part);
    if (option == "--convert") return setMode(Mode::convert, option);
    if (option == "--list-parts") return modeWithValue(Mode::listParts, option, line_.book);
    if (option == "--attach") return modeWithValue(Mode::attach, option, line_.picture);
    if (option == "--attach-by-code") return modeWithValue(Mode::attachByCode, option, line_.book);
    if (option == "--no-resize") return sizeOption(option, SizeOption{});
    if (option == "--size") {
      SizeOption size{true, false, "", ""};
      if (auto error = number(option, size.width)) return error;
      if (auto error = number(option, size.height)) return error;
      return sizeOption(option, size);
    }
    if (option == "--width") {
      widthSeen_ = true;
      SizeOption size{true, true, "", ""};
      if (auto error = number(option, size.width)) return error;
      return sizeOption(option, size);
    }
    if (option == "--keep-ratio") {
      keepRatioSeen_ = true;
      return std::nullopt;
    }
    return "Unknown option " + option + ".";
  }

  std::variant<CommandLine, std::string> check() {
    using Mode = CommandLine::Mode;
    if (folder_) line_.folder = platform::pathFromUtf8(*folder_);
    if (widthSeen_ != keepRatioSeen_) return std::string("--width and --keep-ratio go together.");
    const bool sizeAllowed = line_.mode == Mode::convert || line_.mode == Mode::attach ||
                             line_.mode == Mode::attachByCode;
    if (line_.size && !sizeAllowed) return std::string("Size options need --convert, --attach or --attach-by-code.");
    if (line_.src && line_.mode != Mode::convert && line_.mode != Mode::attachByCode) {
      return std::string("--src goes with --convert or --attach-by-code.");
    }
    if (line_.mode == Mode::attach) {
      if (!line_.book || !line_.part) return std::string("--attach needs --book and --part.");
    } else if (line_.part || (line_.book && line_.mode != Mode::listParts &&
                              line_.mode != Mode::attachByCode)) {
      return std::string("--book and --part go with --attach.");
    }
    return line_;
  }

  std::optional<std::string> setMode(CommandLine::Mode mode, const std::string& option) {
    if (line_.mode != CommandLine::Mode::window) return "Only one of --convert, --list-parts, --attach and --attach-by-code may be given (" + option + ").";
    line_.mode = mode;
    return std::nullopt;
  }

  std::optional<std::string> modeWithValue(CommandLine::Mode mode, const std::string& option,
                                           std::optional<std::string>& target) {
    if (auto error = setMode(mode, option)) return error;
    return value(option, target);
  }

  std::optional<std::string> value(const std::string& option, std::optional<std::string>& target) {
    if (at_ >= args_.size() || args_[at_].empty()) return option + " needs a value.";
    if (target) return option + " is given twice.";
    target = args_[at_++];
    return std::nullopt;
  }

  std::optional<std::string> number(const std::string& option, std::string& target) {
    if (at_ >= args_.size()) return option + " needs a number of pixels.";
    auto value = readWholeNumber(args_[at_]);
    if (!value || *value <= 0) return option + " needs a number of pixels greater than 0, not \"" + args_[at_] + "\".";
    target = std::to_string(*value);
    ++at_;
    return std::nullopt;
  }

  std::optional<std::string> sizeOption(const std::string& option, const SizeOption& size) {
    if (line_.size) return "Only one of --size, --width and --no-resize may be given (" + option + ").";
    line_.size = size;
    return std::nullopt;
  }

  const std::vector<std::string>& args_;
  std::size_t at_ = 0;
  CommandLine line_;
  std::optional<std::string> folder_;
  bool widthSeen_ = false;
  bool keepRatioSeen_ = false;
};

}  // namespace

std::variant<CommandLine, std::string> parseCommandLine(const std::vector<std::string>& args) {
  return Parser(args).run();
}

}  // namespace lumifold
