#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumifold {

// The resize options given on the command line.
struct SizeOption {
  bool resize = false;
  bool keepRatio = false;
  std::string width;
  std::string height;
};

struct CommandLine {
  enum class Mode { window, help, convert, listParts, attach, attachByCode };
  Mode mode = Mode::window;
  std::optional<std::filesystem::path> folder;  // --folder: Lumifold's folder
  std::optional<std::string> src;               // --src
  std::optional<std::string> book;              // --list-parts, --book, --attach-by-code
  std::optional<std::string> picture;           // --attach
  std::optional<std::string> part;              // --part
  std::optional<SizeOption> size;               // otherwise the settings file's
};

inline constexpr const char* kUsage =
    "Usage:\n"
    "  lumifold [--folder DIR]\n"
    "  lumifold [--folder DIR] --convert [--src DIR] [SIZE]\n"
    "  lumifold [--folder DIR] --list-parts BOOK.pb9\n"
    "  lumifold [--folder DIR] --attach PICTURE --book BOOK.pb9 --part CODE [SIZE]\n"
    "  lumifold [--folder DIR] --attach-by-code BOOK.pb9 [--src DIR] [SIZE]\n"
    "SIZE is one of --size W H, --width W --keep-ratio, --no-resize; without it the\n"
    "settings of prismo.ini apply. DIR defaults to the program's own folder.\n";

// The parsed command line, or the message that says what is wrong with it.
std::variant<CommandLine, std::string> parseCommandLine(const std::vector<std::string>& args);

}  // namespace lumifold
