#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumifold/picture_converter.h"
#include "lumifold/prompts.h"
#include "lumifold/session.h"
#include "lumifold/size_request.h"
#include "platform/env.h"
#include "platform/io_status.h"

namespace lumifold {

struct PictureEntry {
  std::string name;  // the file name in the source folder, or its path from there with '/'
  bool checked = true;
};

struct ConvertAllSummary {
  int converted = 0;
  int skipped = 0;  // checked pictures whose .bmp was newer and made at the same size
  std::vector<std::string> failures;  // "<name>: <reason>", in list order
  int notConverted = 0;               // checked pictures left when the user stopped the run
  // Checked pictures of subfolders whose .bmp has a name of its own because another
  // folder's picture has theirs: "2024/a.jpg as A~1.bmp", in list order.
  std::vector<std::string> namedApart;
};

// One picture to convert and record against one part of a price book.
struct AttachRequest {
  std::filesystem::path sourceFolder;
  std::string pictureName;
  std::filesystem::path priceBook;  // the .pb9 file
  std::string detailIndexField;     // the part's detail record number, as stored
  std::string partCode;             // the part's code, as the user knows the part
};

enum class AttachOutcome {
  attached,
  conversionFailed,   // reported; nothing recorded
  noDetailIndex,      // the part's record number is blank, not a number or below 1
  nameRefused,        // no name that fits the record could be given; reported, converted
  detailNotRecorded,  // the detail record is missing or could not be written; reported
  replaceDeclined,    // the part shows another picture and the user kept it; nothing done
};

struct AttachResult {
  AttachOutcome outcome;
  // The name the picture got in PICTURES when its own stem does not fit the part's
  // record ("03_MAT~1.bmp"); empty when it kept its own.
  std::string shortName;
};

// The work behind "Convert All Selected Without Attaching" and "Convert & Attach Picture
// to Part", shared by the window and the command line. Messages, beeps and progress go
// through the prompts.
class PictureJobs {
 public:
  PictureJobs(Session folders, PictureConverter& converter, LumifoldPrompts& prompts,
              platform::Env& env);

  // Makes the PICTURES folder when it is missing (its parent must exist); when it cannot
  // be had, the "Invalid Directory" message and false.
  bool preparePicturesFolder();

  // With no pictures, the error beep, the "No files found" message and false.
  bool havePictures(std::size_t count);

  // Converts the checked pictures, several at a time, with the result of converting them
  // in list order, each into the .bmp convertedPicturePaths gives it; every picture,
  // checked or not, advances the progress in list order. A picture whose .bmp is newer
  // and was made at `size` is skipped unless `convertAgain`; the sizes the .bmp files
  // were made at are kept in PICTURES (ConversionRecord).
  // Tells the prompts how many of the checked pictures are done, and stops (after the
  // pictures under way) when they ask for it. Ends with the information beep and, when
  // some failed, one message that names them.
  ConvertAllSummary convertAll(const std::filesystem::path& sourceFolder,
                               const std::vector<PictureEntry>& pictures, SizeRequest size,
                               bool convertAgain);

  // Converts the picture and records its name and "PICTURES\" in the part's detail record
  // (the price book's .2PB file). A part that shows another picture is replaced only when
  // the user says Yes to the question first, before anything is converted. A converted
  // picture whose name does not fit the record, on a file system that keeps no short
  // names, is given a short name of its own in PICTURES.
  AttachResult convertAndAttach(const AttachRequest& request, SizeRequest size);

  // The part detail file of a price book: its path with the extension ".2PB".
  static std::filesystem::path detailFileOf(const std::filesystem::path& priceBook);

 private:
  std::optional<AttachOutcome> replaceRefusal(const AttachRequest& request, int detailPosition);
  // Says why the picture could not be recorded in the part detail file.
  AttachOutcome notRecorded(const platform::IoStatus& status,
                            const std::filesystem::path& detailFile, int position);
  static ConversionResult checked(ConversionResult result, const std::filesystem::path& target);

  Session folders_;
  PictureConverter& converter_;
  LumifoldPrompts& prompts_;
  platform::Env& env_;
};

}  // namespace lumifold
