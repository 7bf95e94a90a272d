// pzconvert: converts pictures into .bmp files in a folder through the prismo library,
// using all cores, with the result that converting them in the order given would leave.
//
//   pzconvert [--width W] [--height H] [--jobs N] --out FOLDER PICTURE...
//
// W and H are the library's size request (default -1 -1: each picture keeps its size;
// --width 320 alone keeps the aspect ratio). Exit status: 0 all converted, 1 some
// failed, 2 bad arguments.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "prismo/batch_convert.h"
#include "prismo/prismo.h"

namespace {

constexpr const char* kUsage =
    "usage: pzconvert [--width W] [--height H] [--jobs N] --out FOLDER PICTURE...\n"
    "  W, H   the size in pixels; -1 or leaving one out keeps the aspect ratio,\n"
    "         leaving both out keeps each picture's own size\n"
    "  N      how many pictures to convert at once (default: one per core)\n";

struct Options {
  std::int32_t width = -1;
  std::int32_t height = -1;
  unsigned jobs = 0;
  std::filesystem::path out;
  std::vector<std::filesystem::path> pictures;
};

std::optional<std::int32_t> wholeNumber(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// nullopt after printing what is wrong.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if ((arg == "--width" || arg == "--height" || arg == "--jobs") && hasValue) {
      const auto value = wholeNumber(argv[++i]);
      if (!value || (arg == "--jobs" && *value < 1)) {
        std::cerr << "pzconvert: " << arg << " needs a whole number, not \"" << argv[i] << "\"\n";
        return std::nullopt;
      }
      if (arg == "--width") options.width = *value;
      if (arg == "--height") options.height = *value;
      if (arg == "--jobs") options.jobs = static_cast<unsigned>(*value);
    } else if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg.starts_with("--")) {
      std::cerr << "pzconvert: unknown option or missing value: " << arg << "\n";
      return std::nullopt;
    } else {
      options.pictures.emplace_back(argv[i]);
    }
  }
  if (options.out.empty() || options.pictures.empty()) {
    std::cerr << kUsage;
    return std::nullopt;
  }
  if (!std::filesystem::is_directory(options.out)) {
    std::cerr << "pzconvert: the folder \"" << options.out.string() << "\" does not exist\n";
    return std::nullopt;
  }
  return options;
}

std::string lastError() {
  std::string reason(static_cast<std::size_t>(pz_GetLastError(nullptr, 0)) + 1, '\0');
  reason.resize(static_cast<std::size_t>(pz_GetLastError(reason.data(), static_cast<std::int32_t>(reason.size()))));
  return reason;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) return 2;

  std::vector<prismo::BatchItem> items;
  for (const auto& picture : options->pictures) items.push_back({picture, prismo::bmpTargetIn(options->out, picture)});
  const unsigned workers = options->jobs ? options->jobs : std::max(1u, std::thread::hardware_concurrency());
  // Pictures side by side keep the cores busy; a thread pool inside each conversion as
  // well would only add switching. Set before the library starts its engine.
  if (workers > 1) setenv("VIPS_CONCURRENCY", "1", 0);

  const auto outcomes = prismo::convertBatch(items, workers, [&](const prismo::BatchItem& item, std::string& reason) {
    if (pz_ConvertPicture(item.source.c_str(), item.target.c_str(), options->width, options->height)) return true;
    reason = lastError();
    return false;
  });

  std::size_t converted = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    switch (outcomes[i].state) {
      case prismo::BatchOutcome::State::converted: ++converted; break;
      case prismo::BatchOutcome::State::failed: std::cerr << "pzconvert: " << outcomes[i].reason << "\n"; break;
      case prismo::BatchOutcome::State::replaced:
        std::cout << "skipped \"" << items[i].source.string() << "\": a later picture writes \""
                  << items[i].target.string() << "\"\n";
        break;
    }
  }
  std::cout << "converted " << converted << " of " << items.size() << " pictures into \"" << options->out.string()
            << "\"\n";
  for (const auto& outcome : outcomes) {
    if (outcome.state == prismo::BatchOutcome::State::failed) return 1;
  }
  return 0;
}
