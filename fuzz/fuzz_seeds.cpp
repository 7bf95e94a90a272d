// Writes the first corpus of every fuzz target into <folder>/<target>/: small valid
// inputs made here in code (number texts, settings files, bitmaps) or taken from a
// generated sample folder and an import run on it (record files, the handheld's files,
// journals of runs stopped part-way).
//
//   fuzz_seeds <folder>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "import_sample.h"
#include "platform/fault_env.h"
#include "prismo/bmp_file.h"
#include "quillon/import_journal.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::readFile;

// Writes numbered seed files, one subfolder per fuzz target, from inputs built in code and from
// files of a sample import. Each generator receives a Corpus by value and adds to it; the copy
// carries its own counter, so a corpus must not be added to through two copies in turn, or numbers
// repeat. main makes the sample first, uses it for the record lists and stopped imports, then runs
// a full import on a fresh copy for the counted files.
class Corpus {
 public:
  Corpus(const fs::path& root, const std::string& target) : folder_(root / target) {
    fs::create_directories(folder_);
  }
  void add(std::string_view bytes) {
    fuzzing::writeFile(folder_ / ("seed-" + std::to_string(++count_)), bytes);
  }
  // A seed for a target whose first byte chooses what the rest is.
  void add(int choice, std::string_view bytes) {
    // The choice becomes one raw byte, so choice 0 is a NUL byte and not the digit.
    add(std::string(1, static_cast<char>(choice)) + std::string(bytes));
  }

 private:
  fs::path folder_;
  int count_ = 0;
};

// The first file in `folder` whose name ends in `tail` (letter case ignored).
std::string fileEndingIn(const fs::path& folder, std::string tail) {
  auto lower = [](std::string text) {
    // The cast matters: std::tolower is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  tail = lower(tail);
  // Looks in this folder only, not below it. Directory order is unspecified, so the tail should
  // fit a single file.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (lower(entry.path().filename().string()).ends_with(tail)) return readFile(entry.path());
  }
  // Ends the whole program through main's catch, with exit code 1; seeds already written stay.
  throw std::runtime_error("no file ending in " + tail + " in " + folder.string());
}

void numberTexts(Corpus corpus) {
  // Mixes plain numbers with exponents, prefixes, inner spaces, trailing letters and 1e400, which
  // is beyond a double's range.
  for (const char* text :
       {"12.5", "-7", "0", "1E+20", "1E-06", "4.54545454545454", " 1 2 . 5 ", "&HFF", "&O17", "1D3",
        "-0.0001", "12abc", "922337203685477.5807", "1e400", "0.000000000000000000001"}) {
    corpus.add(text);
  }
}

void settingsFiles(Corpus corpus) {
  const std::string plain =
      "[Settings]\r\nSrcDir=C:\\Pictures\r\nKeepRatio=1\r\nResizeConvert=0\r\nPicSizeW="
      "320\r\nPicSizeH=240\r\n";
  corpus.add(plain);
  // The same kind of settings with a UTF-8 mark, bare line feeds, a comment, another section,
  // quotes and different letter case.
  corpus.add(
      "\xEF\xBB\xBF; written by hand\n[other]\nkey = \"quoted value\"\n\n[SETTINGS]\nsrcdir = "
      "D:\\x \nPicSizeW=0x140");
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each character makes little-endian UTF-16, which holds because the text is
  // plain ASCII.
  for (char c : plain) utf16 += std::string{c, '\0'};
  corpus.add(utf16);
}

void recordLists(Corpus corpus, const fuzzing::SampleRun& sample) {
  std::string documents(175, ' ');
  // Replaces as many bytes as it inserts, so the record stays 175 bytes long; with the two below,
  // the list is 525 bytes.
  documents.replace(25, 12, "FILEOPT=COPY");
  for (const char* name : {"offer.pdf", "Lead.txt"}) {
    std::string record(175, ' ');
    record.replace(25, std::string(name).size(), name);
    documents += record;
  }
  corpus.add(0, documents);
  corpus.add(1, readFile(sample.work() / "NETPATH.FIL"));
  corpus.add(2, fileEndingIn(sample.data(), ".pb9"));
  corpus.add(3, fileEndingIn(sample.data(), ".2pb"));
}

// The choices of counted_file_fuzzer: five table loads, the year file test, the account
// list by its header and by its length, the handheld's invoice headers.
void countedFiles(Corpus corpus, const fuzzing::SampleRun& imported) {
  // The first bytes must follow the order in which the fuzzer tests its choices: 0 to 4 index its
  // table of loaders, 5 to 8 the checks after it.
  corpus.add(0, readFile(imported.data() / "USERNAM.FIL"));
  corpus.add(1, readFile(imported.data() / "category.fil"));
  corpus.add(2, fileEndingIn(imported.data(), ".ab0"));
  corpus.add(3, fileEndingIn(imported.data(), "YTot.ab6"));
  corpus.add(4, fileEndingIn(imported.data(), "Rec.ab6"));
  // At most the first 12,240 bytes (5 times 2,448), so a longer year file reaches its test cut
  // short.
  corpus.add(5, fileEndingIn(imported.data(), "YTot.ab6").substr(0, 2448 * 5));
  corpus.add(6, readFile(imported.data() / "actnam.ab1"));
  corpus.add(7, readFile(imported.pda() / "actnam.ab1"));
  corpus.add(8, readFile(imported.pda() / "0INVTOP.IV1"));
}

std::string handheldFiles(const fuzzing::SampleRun& run, const std::string& journal) {
  std::vector<std::string> parts;
  for (const char* name : fuzzing::kHandheldFiles) parts.push_back(readFile(run.pda() / name));
  // The journal goes last, and is added even when empty, so the number of parts stays the same.
  parts.push_back(journal);
  return fuzzing::joinParts(parts);
}

// Imports stopped before the n-th change of a file, for several n: the journals they
// leave and the handheld's files beside them.
void stoppedImports(Corpus journals, Corpus imports, const fuzzing::SampleRun& sample,
                    const fs::path& scratch) {
  // Each stop starts from a fresh copy, so one interrupted import doesn't affect the next.
  for (std::int64_t call : {3, 10, 25, 60, 120}) {
    const fuzzing::SampleRun run = fuzzing::freshCopy(sample, scratch / "stopped");
    platform::FaultSeamEnv stopping(platform::Env::system());
    stopping.skipDurability();
    stopping.arm(call, platform::FaultSeamEnv::Fault::crashBefore);
    fuzzing::runImport(stopping, run);
    const fs::path journal = run.pda() / quillon::kJournalFile;
    // A stop can leave no journal behind; that one then gives no seed to either corpus.
    if (!fs::exists(journal)) continue;
    const std::string bytes = readFile(journal);
    journals.add(bytes);
    imports.add(handheldFiles(run, bytes));
  }
}

std::string le(std::uint32_t value, int bytes) {
  std::string out;
  // Lowest byte first: le(2835, 4) gives 13 0B 00 00 in hex. More than 4 bytes would shift past
  // the value's 32 bits.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// A bitmap with an info header of `infoSize` bytes (40, 108 or 124; 12 for the core
// header), a colour table and the stored pixels.
std::string bitmap(int infoSize, int width, int height, int bits, int compression,
                   const std::vector<std::uint32_t>& colours, const std::string& pixels,
                   const std::string& masks = {}) {
  std::string info;
  if (infoSize == 12) {
    // The core header holds 16-bit sizes and no compression or colour count, so those arguments
    // have no effect on it.
    info = le(12, 4) + le(width, 2) + le(height, 2) + le(1, 2) + le(bits, 2);
  } else {
    // These fields make exactly 40 bytes. A negative height, meaning rows stored top first, wraps
    // to its two's complement: -2 is written FE FF FF FF.
    info = le(infoSize, 4) + le(width, 4) + le(static_cast<std::uint32_t>(height), 4) + le(1, 2) +
           le(bits, 2) + le(compression, 4) + le(pixels.size(), 4) + le(2835, 4) + le(2835, 4) +
           le(colours.size(), 4) + le(0, 4);
    info += masks;
    // Fills longer headers with zeros; with an infoSize of 40 it would cut off any masks.
    info.resize(infoSize, '\0');
  }
  std::string table;
  for (std::uint32_t colour : colours) table += infoSize == 12 ? le(colour, 3) : le(colour, 4);
  // The 14 bytes are the file header. Two colours after a 40-byte header put the pixels at 14 + 40
  // + 8 = 62.
  const std::size_t offset = 14 + info.size() + table.size();
  return "BM" + le(offset + pixels.size(), 4) + le(0, 4) + le(offset, 4) + info + table + pixels;
}

void bitmaps(Corpus corpus) {
  const auto head = prismo::bmp::header(3, 2);
  // Lengths are given because the bytes contain zeros, which would end a C string. Each row is 9
  // bytes of blue, green, red and 3 of padding.
  corpus.add(std::string(head.begin(), head.end()) +
             std::string("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\x00\x00\x00", 12) +
             std::string("\xFF\xFF\xFF\x80\x80\x80\x00\x00\x00\x00\x00\x00", 12));
  const std::vector<std::uint32_t> two{0x000000, 0xFFFFFF};
  corpus.add(bitmap(40, 2, 2, 8, 0, two, std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8)));
  corpus.add(bitmap(40, 4, -2, 4, 0, two, std::string("\x01\x10\x00\x00\x10\x01\x00\x00", 8)));
  // Nine one-bit pixels need two bytes; the ninth is the top bit of 0x80.
  corpus.add(bitmap(40, 9, 1, 1, 0, two, std::string("\xAA\x80\x00\x00", 4)));
  // Run-length rows: four pixels of colour 1, end of line, two of colour 0, two of colour 1, end
  // of bitmap.
  corpus.add(
      bitmap(40, 4, 2, 8, 1, two, std::string("\x04\x01\x00\x00\x02\x00\x02\x01\x00\x01", 10)));
  // The 4-bit form: a run alternating colours 1 and 0, then four pixels stored literally (0, 1, 1,
  // 0).
  corpus.add(bitmap(40, 4, 2, 4, 2, two,
                    std::string("\x04\x10\x00\x00\x00\x04\x01\x10\x00\x00\x00\x01", 12)));
  // Five bits per channel: 0x001F is blue, 0x7FE0 is red and green at full.
  corpus.add(bitmap(40, 2, 1, 16, 0, {}, std::string("\x1F\x00\xE0\x7F", 4)));
  // The masks read the pixel 0x80332211 as red 33, green 22, blue 11 and alpha 80, in hex.
  corpus.add(bitmap(108, 1, 1, 32, 3, {}, std::string("\x11\x22\x33\x80", 4),
                    le(0x00FF0000, 4) + le(0x0000FF00, 4) + le(0x000000FF, 4) + le(0xFF000000, 4)));
  corpus.add(bitmap(12, 1, 1, 24, 0, {}, std::string("\x10\x20\x30\x00", 4)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  try {
    const fs::path root = argv[1];
    const fs::path scratch = fuzzing::scratchFolder();
    const fuzzing::SampleRun& sample = fuzzing::importTemplate(scratch / "template");
    numberTexts(Corpus(root, "number_text_fuzzer"));
    settingsFiles(Corpus(root, "settings_fuzzer"));
    recordLists(Corpus(root, "record_list_fuzzer"), sample);
    bitmaps(Corpus(root, "bmp_fuzzer"));

    Corpus imports(root, "import_fuzzer");
    // Added before the copy is passed on, so the copy continues from seed-2 and this seed is kept.
    imports.add(handheldFiles(sample, ""));
    stoppedImports(Corpus(root, "journal_fuzzer"), imports, sample, scratch);

    const fuzzing::SampleRun imported = fuzzing::freshCopy(sample, scratch / "imported");
    fuzzing::NoWaitEnv env;
    // Must come before countedFiles, which reads the files as this import leaves them.
    fuzzing::runImport(env, imported);
    countedFiles(Corpus(root, "counted_file_fuzzer"), imported);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
