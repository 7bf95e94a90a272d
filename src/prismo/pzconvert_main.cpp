// pzconvert: converts pictures into .bmp files in a folder through the prismo library,
// using all cores, with the result that converting them in the order given would leave.
//
//   pzconvert [--width W] [--height H] [--jobs N] --out FOLDER PICTURE...
//
// W and H are the library's size request (default -1 -1: each picture keeps its size;
// --width 320 alone keeps the aspect ratio).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "cli/progress_line.h"
#include "platform/arguments.h"
#include "platform/path_text.h"
#include "platform/process_environment.h"
#include "platform/terminal.h"
#include "prismo/batch_convert.h"
#include "prismo/prismo.h"

namespace {

const char kSynopsis[] =
    "usage: pzconvert [--width W] [--height H] [--jobs N] --out FOLDER PICTURE...\n";

const char kDescription[] =
    "Converts pictures into .bmp files in FOLDER through the prismo library, on all cores,\n"
    "with the result converting them in the order given leaves: of two pictures with the\n"
    "same name the later one's .bmp stays. W and H are the size in pixels; -1 or leaving\n"
    "one out keeps the aspect ratio, leaving both out keeps each picture's own size.";

const char kFooter[] = "Exit status: 0 all converted, 1 some failed, 2 wrong command line.";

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

// The options, or how the program ends after printing help, the version or a mistake.
cli::Parsed<Options> parse(int argc, char** argv) {
  cli::CommandLineParser parser("pzconvert", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  std::string width, height, jobs, out;
  std::vector<std::string> pictures;
  app.add_option("--width", width, "Width in pixels")->type_name("W");
  app.add_option("--height", height, "Height in pixels")->type_name("H");
  app.add_option("--jobs", jobs, "How many pictures to convert at once (default: one per core)")
      ->type_name("N");
  app.add_option("--out", out, "The folder the .bmp files go to")->type_name("FOLDER")->required();
  app.add_option("PICTURE", pictures, "The pictures to convert")->required();

  const std::vector<std::string> args = platform::programArguments(argc, argv);
  if (std::optional<cli::Exit> exit = parser.parse(args, std::cout, std::cerr)) return *exit;
  Options options;
  for (auto [name, text, target] : {std::tuple{"--width", &width, &options.width},
                                    std::tuple{"--height", &height, &options.height}}) {
    if (text->empty()) continue;
    const auto value = wholeNumber(*text);
    if (!value)
      return parser.mistake(std::string(name) + " needs a whole number, not \"" + *text + "\"",
                            std::cerr);
    *target = *value;
  }
  if (!jobs.empty()) {
    const auto value = wholeNumber(jobs);
    if (!value || *value < 1)
      return parser.mistake("--jobs needs a whole number above 0, not \"" + jobs + "\"", std::cerr);
    options.jobs = static_cast<unsigned>(*value);
  }
  options.out = platform::pathFromUtf8(out);
  if (!std::filesystem::is_directory(options.out))
    return parser.mistake("the folder \"" + out + "\" does not exist", std::cerr);
  for (const std::string& picture : pictures)
    options.pictures.push_back(platform::pathFromUtf8(picture));
  return options;
}

std::string lastError() {
  std::string reason(static_cast<std::size_t>(pz_GetLastError(nullptr, 0)) + 1, '\0');
  reason.resize(static_cast<std::size_t>(
      pz_GetLastError(reason.data(), static_cast<std::int32_t>(reason.size()))));
  return reason;
}

// "n of N pictures" on a terminal while the batch converts. Items of one target are
// tried from the last back: once one converts, the earlier ones are done as well.
class BatchProgress {
 public:
  explicit BatchProgress(const std::vector<prismo::BatchItem>& items)
      : line_(std::cerr, platform::isTerminal(platform::StandardStream::error), "pictures"),
        total_(items.size()) {
    for (const auto& item : items) ++waiting_[item.target];
  }

  void tried(const prismo::BatchItem& item, bool converted) {
    std::lock_guard lock(mutex_);
    std::size_t& waiting = waiting_[item.target];
    const std::size_t finished = converted ? waiting : std::min<std::size_t>(waiting, 1);
    waiting -= finished;
    done_ = std::min(total_, done_ + finished);
    line_.show(done_, total_);
  }

  void clear() {
    std::lock_guard lock(mutex_);
    line_.clear();
  }

 private:
  std::mutex mutex_;
  cli::ProgressLine line_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::map<std::filesystem::path, std::size_t> waiting_;
};

}  // namespace

int main(int argc, char** argv) {
  const cli::Parsed<Options> parsed = parse(argc, argv);
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return exit->status;
  const Options* options = &std::get<Options>(parsed);

  std::vector<prismo::BatchItem> items;
  for (const auto& picture : options->pictures)
    items.push_back({picture, prismo::bmpTargetIn(options->out, picture)});
  const unsigned workers =
      options->jobs ? options->jobs : std::max(1u, std::thread::hardware_concurrency());
  // Pictures side by side keep the cores busy; a thread pool inside each conversion as
  // well would only add switching. Set before the library starts its engine.
  if (workers > 1) platform::setVariableUnlessSet("VIPS_CONCURRENCY", "1");

  BatchProgress progress(items);
  const auto outcomes =
      prismo::convertBatch(items, workers, [&](const prismo::BatchItem& item, std::string& reason) {
        const bool converted = pz_ConvertPicture(platform::utf8FromPath(item.source).c_str(),
                                                 platform::utf8FromPath(item.target).c_str(),
                                                 options->width, options->height);
        if (!converted) reason = lastError();
        progress.tried(item, converted);
        return converted;
      });
  progress.clear();

  std::size_t converted = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    switch (outcomes[i].state) {
      case prismo::BatchOutcome::State::converted: ++converted; break;
      case prismo::BatchOutcome::State::failed:
        std::cerr << "pzconvert: " << outcomes[i].reason << "\n";
        break;
      case prismo::BatchOutcome::State::replaced:
        std::cout << "skipped \"" << platform::utf8FromPath(items[i].source)
                  << "\": a later picture writes \"" << platform::utf8FromPath(items[i].target)
                  << "\"\n";
        break;
    }
  }
  std::cout << "converted " << converted << " of " << items.size() << " pictures into \""
            << platform::utf8FromPath(options->out) << "\"\n";
  for (const auto& outcome : outcomes) {
    if (outcome.state == prismo::BatchOutcome::State::failed) return cli::kExitFailed;
  }
  return cli::kExitDone;
}
