/*
 * Carries out one command-line mode and turns its outcome into an exit status, with results on one
 * stream and problems on the other. A mode first settles its inputs, such as price book, source
 * folder and part list, and returns early when one fails. The helpers that look up these inputs
 * print the reason themselves and hand back an empty optional or false, so the modes add no second
 * message. Converting and attaching go through jobs_, which is given prompts_; this code also
 * writes straight to the streams and therefore ends the progress bar itself.
 */
#include "lumifold/batch_run.h"

#include <optional>
#include <system_error>

#include "fields/compare_no_case.h"
#include "fields/include_backslash.h"
#include "lumifold/batch_prompts.h"
#include "lumifold/picture_jobs.h"
#include "lumifold/picture_list.h"
#include "lumifold/price_books.h"
#include "lumifold/progress_steps.h"
#include "lumifold/settings.h"
#include "lumifold/stock_file_list.h"
#include "platform/io_status.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

namespace fs = std::filesystem;

// Serves one run: the command line, folders and environment are held by reference and must outlive
// it.
class BatchRun {
 public:
  BatchRun(const CommandLine& line, const Session& folders, PictureConverter& converter,
           platform::Env& env, BatchOutput output)
      : line_(line),
        folders_(folders),
        env_(env),
        output_(output),
        prompts_(output, line.replace),
        jobs_(folders, converter, prompts_, env),
        settings_(loadSettings(folders.settingsFile,
                               fields::IncludeBackslash(platform::utf8FromPath(folders.app)))) {}

  int run() {
    switch (line_.mode) {
      case CommandLine::Mode::convert: return convert();
      case CommandLine::Mode::listParts: return listParts();
      case CommandLine::Mode::attach: return attach();
      case CommandLine::Mode::attachByCode: return attachByCode();
      // Window mode has no work here and is answered as a wrong command line.
      default: return kExitBadArguments;
    }
  }

 private:
  int bad(const std::string& text) {
    output_.err << text << "\n";
    return kExitBadArguments;
  }

  // The command line's size replaces the settings as a whole; the two are not mixed field by
  // field. Only when no size option was given do the values of the settings file count.
  SizeRequest size() const {
    if (line_.size) {
      return sizeRequestFrom(line_.size->resize, line_.size->keepRatio, line_.size->width,
                             line_.size->height);
    }
    return sizeRequestFrom(settings_.resizeConvert, settings_.keepRatio, settings_.picSizeW,
                           settings_.picSizeH);
  }

  // The folder of pictures to convert; nullopt after saying why not, with the exit status.
  std::optional<fs::path> sourceFolder(int& exitStatus) {
    fs::path folder = platform::pathFromUtf8(line_.src ? *line_.src : settings_.srcDir);
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    // A path that is missing or is no folder counts as a wrong argument. Another error, such as
    // denied access, means the folder may well be there, so it is reported with its cause and ends
    // as a failure.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      output_.err << sourceFolderUnreadable(folder,
                                            platform::IoStatus::fromErrorCode(ec).describe())
                  << "\n";
      exitStatus = kExitFailure;
      return std::nullopt;
    }
    exitStatus = bad("The source folder " + platform::utf8FromPath(folder) + " does not exist.");
    return std::nullopt;
  }

  // A price book is one of Lumifold's folder: a bare name, or a path into that folder.
  std::optional<fs::path> priceBook() {
    // Dereferenced without a test: the command line reader fills book for each of the three modes
    // that come here.
    fs::path given = platform::pathFromUtf8(*line_.book);
    std::error_code ec;
    // A bare name is looked up in Lumifold's folder, while a name with a folder part is taken as
    // typed, relative to the current directory.
    fs::path book = given.has_parent_path() ? given : env_.resolveName(folders_.app / given);
    // equivalent() compares the folders themselves, not their spelling, so a relative path into
    // Lumifold's folder is accepted. If the comparison fails with an error it gives false, and the
    // book is refused too.
    if (given.has_parent_path() && !fs::equivalent(given.parent_path(), folders_.app, ec)) {
      bad("The price book " + platform::utf8FromPath(given) + " is not in Lumifold's folder " +
          platform::utf8FromPath(folders_.app) + ".");
      return std::nullopt;
    }
    if (!fs::is_regular_file(book, ec)) {
      bad("The price book " + platform::utf8FromPath(book) + " does not exist.");
      return std::nullopt;
    }
    return book;
  }

  // False, after saying why, when the part list is there but cannot be read.
  bool loadParts(TStockFileList& list, const fs::path& book) {
    list.LoadFromFile(book);
    list.FilterAndSort();
    if (!list.LoadFailed()) return true;
    output_.err << priceBookUnreadable(book, list.LoadStatus().describe()) << "\n";
    return false;
  }

  // The pictures of the source folder, and with `inTree` of its subfolders; nullopt, after
  // saying why, when a folder cannot be read.
  std::optional<std::vector<std::string>> picturesIn(const fs::path& folder, bool inTree = false) {
    std::error_code error;
    // Only the tree listing is handed this variable to name a subfolder; for the plain listing it
    // stays the source folder, so the message has a path either way.
    fs::path unreadable = folder;
    std::vector<std::string> names =
        inTree ? listPicturesInTree(folder, error, unreadable) : listPictures(folder, &error);
    // On an error the names gathered so far are dropped, so a half-read folder is not worked on as
    // if it were complete.
    if (!error) return names;
    output_.err << sourceFolderUnreadable(unreadable,
                                          platform::IoStatus::fromErrorCode(error).describe())
                << "\n";
    return std::nullopt;
  }

  // The view positions of the parts whose trimmed code equals `code`, letter case ignored.
  std::vector<std::int32_t> partsWithCode(const TStockFileList& list, std::string_view code) {
    // Collects every match instead of stopping at the first, because the callers treat no match,
    // one match and several differently.
    std::vector<std::int32_t> found;
    for (std::int32_t i = 0; i < list.GetCount(); ++i) {
      if (fields::CompareNoCase(partRowOf(list.Part(i)).code, code) == 0) found.push_back(i);
    }
    return found;
  }

  static std::string rowText(const PartRow& row) {
    return row.detailIndex + "\t" + row.code + "\t" + row.description;
  }

  int convert() {
    // sourceFolder overwrites this whenever it returns nullopt, so the starting value is only a
    // default.
    int refused = kExitBadArguments;
    auto source = sourceFolder(refused);
    if (!source) return refused;
    if (!jobs_.preparePicturesFolder()) return kExitFailure;
    const auto listed = picturesIn(*source, line_.recursive);
    if (!listed) return kExitFailure;
    const std::vector<std::string>& names = *listed;
    if (!jobs_.havePictures(names.size())) return kExitNothingChanged;
    std::vector<PictureEntry> pictures;
    for (const std::string& name : names) pictures.push_back({name, true});
    prompts_.progress(ProgressSteps::kStart);
    ConvertAllSummary summary = jobs_.convertAll(*source, pictures, size(), line_.convertAgain);
    // The summary goes straight to the output stream, not through prompts_.message, so nothing
    // else would end the bar's line.
    prompts_.endBar();
    output_.out << "Converted " << summary.converted << " of " << names.size() << " pictures into "
                << platform::utf8FromPath(folders_.pictures) << "\n";
    if (summary.skipped > 0) {
      output_.out << "Skipped " << summary.skipped
                  << " pictures converted before at the same size (--force converts them again)\n";
    }
    if (!summary.namedApart.empty()) {
      output_.out << "Named apart, as another folder's picture has their name:\n";
      for (const std::string& named : summary.namedApart) output_.out << "  " << named << "\n";
    }
    // Only failures count here: a run that skipped every picture as converted before still ends
    // with kExitDone.
    return summary.failures.empty() ? kExitDone : kExitFailure;
  }

  int listParts() {
    auto book = priceBook();
    if (!book) return kExitBadArguments;
    TStockFileList list(env_);
    if (!loadParts(list, *book)) return kExitFailure;
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
      output_.out << rowText(partRowOf(list.Part(i))) << "\n";
    return kExitDone;
  }

  // Converts and attaches one picture to the one part listed at `part`: 0, 1, or 3 when
  // the part's picture was kept.
  int attachTo(const TStockFileList& list, std::int32_t part, const fs::path& book,
               const fs::path& source, const std::string& name) {
    PartRow row = partRowOf(list.Part(part));
    AttachRequest request{source, name, book, detailIndexFieldOf(list.Part(part)), row.code};
    // Converting and attaching are one call, so a part without a detail record number is found out
    // only after the picture was converted, as the message for that case says.
    const AttachResult result = jobs_.convertAndAttach(request, size());
    switch (result.outcome) {
      case AttachOutcome::attached:
        output_.out << "Attached " << name << " to part " << row.code << " (detail record "
                    << row.detailIndex << ")";
        if (!result.shortName.empty()) output_.out << " as " << result.shortName;
        output_.out << "\n";
        return kExitDone;
      // Kept apart from failure so that attachByCode can count a declined replacement separately.
      case AttachOutcome::replaceDeclined: return kExitNothingChanged;
      case AttachOutcome::noDetailIndex:
        output_.err << "Part " << row.code << " has no detail record number (\"" << row.detailIndex
                    << "\"), so " << name << " was converted but not attached.\n";
        return kExitFailure;
      default: return kExitFailure;
    }
  }

  // The result is always false; attachByCode negates it to set its failure flag.
  bool reportSeveral(const TStockFileList& list, const std::vector<std::int32_t>& parts,
                     std::string_view code) {
    output_.err << "Several parts have the code " << code << "; nothing was attached:\n";
    for (std::int32_t i : parts) output_.err << "  " << rowText(partRowOf(list.Part(i))) << "\n";
    return false;
  }

  int attach() {
    auto book = priceBook();
    if (!book) return kExitBadArguments;
    fs::path picture = platform::pathFromUtf8(*line_.picture);
    std::error_code ec;
    // A bare name is tried in the current directory first and then in the settings' source folder.
    // A name with a folder part gets no second try.
    if (!fs::is_regular_file(picture, ec) && !picture.has_parent_path()) {
      picture = platform::pathFromUtf8(settings_.srcDir) / picture;
    }
    if (!fs::is_regular_file(picture, ec))
      return bad("The picture " + *line_.picture + " does not exist.");
    TStockFileList list(env_);
    if (!loadParts(list, *book)) return kExitFailure;
    std::vector<std::int32_t> parts = partsWithCode(list, *line_.part);
    if (parts.empty())
      return bad("No part of " + platform::utf8FromPath(book->filename()) + " has the code " +
                 *line_.part + ".");
    // An ambiguous code is a wrong argument here, since the user typed it; in attachByCode it
    // comes from a file name and counts as a failure.
    if (parts.size() > 1) {
      reportSeveral(list, parts, *line_.part);
      return kExitBadArguments;
    }
    if (!jobs_.preparePicturesFolder()) return kExitFailure;
    // A bare name found in the current directory has an empty parent path, so the folder is
    // written as ".".
    fs::path source = picture.has_parent_path() ? picture.parent_path() : fs::path(".");
    return attachTo(list, parts.front(), *book, source, platform::utf8FromPath(picture.filename()));
  }

  // Takes each picture's stem as a part code and attaches the picture when exactly one part has
  // it. A picture that fails does not stop the rest; the flags gather what happened and the exit
  // status is settled at the end.
  int attachByCode() {
    auto book = priceBook();
    if (!book) return kExitBadArguments;
    int refused = kExitBadArguments;
    auto source = sourceFolder(refused);
    if (!source) return refused;
    TStockFileList list(env_);
    if (!loadParts(list, *book)) return kExitFailure;
    const auto listed = picturesIn(*source);
    if (!listed) return kExitFailure;
    const std::vector<std::string>& names = *listed;
    if (!jobs_.havePictures(names.size())) return kExitNothingChanged;
    if (!jobs_.preparePicturesFolder()) return kExitFailure;

    int attached = 0;
    bool failed = false;
    bool declined = false;
    std::vector<std::string> unmatched;
    ProgressSteps progress(static_cast<int>(names.size()));
    prompts_.progress(progress.position());
    for (const std::string& name : names) {
      std::vector<std::int32_t> parts = partsWithCode(list, pictureStem(name));
      if (parts.empty()) {
        unmatched.push_back(name);
      } else if (parts.size() > 1) {
        prompts_.endBar();
        // reportSeveral stands before the || so that its message is printed even when an earlier
        // picture has already set failed.
        failed = !reportSeveral(list, parts, pictureStem(name)) || failed;
      } else {
        // attachTo writes its result line directly to a stream, so the bar must be ended first; it
        // is drawn again after the picture.
        prompts_.endBar();
        const int status = attachTo(list, parts.front(), *book, *source, name);
        attached += status == kExitDone ? 1 : 0;
        declined = declined || status == kExitNothingChanged;
        failed = failed || status == kExitFailure;
      }
      progress.advance();
      prompts_.progress(progress.position());
    }
    prompts_.endBar();
    output_.out << "Attached " << attached << " of " << names.size() << " pictures.\n";
    if (!unmatched.empty()) {
      output_.out << "Pictures that match no part's code:\n";
      for (const std::string& name : unmatched) output_.out << "  " << name << "\n";
    }
    // A failure outweighs everything else. Of five pictures, four attached and one unmatched gives
    // kExitDone, but four attached and one declined gives kExitNothingChanged, as does a run that
    // attached none.
    if (failed) return kExitFailure;
    return attached > 0 && !declined ? kExitDone : kExitNothingChanged;
  }

  const CommandLine& line_;
  const Session& folders_;
  platform::Env& env_;
  BatchOutput output_;
  // Declared before jobs_ because members are built in this order and the constructor of jobs_ is
  // given prompts_.
  BatchPrompts prompts_;
  PictureJobs jobs_;
  Settings settings_;
};

}  // namespace

int runBatch(const CommandLine& line, const Session& folders, PictureConverter& converter,
             platform::Env& env, BatchOutput output) {
  // The temporary lives until run() has returned, so the references it holds to the arguments stay
  // valid throughout.
  return BatchRun(line, folders, converter, env, output).run();
}

}  // namespace lumifold
