#pragma once

// Builds sample Tallywick folders for demonstrations, tests and benchmarks: a working
// folder whose NETPATH.FIL names a data folder, the data folder with accounts, two
// price books, invoice books A and Q, the bookkeeping categories, the invoice setup, the
// letterhead and Quillon's users, and one PDA folder per user with new, edited and
// unchanged customers and documents both to send and held. The same seed and sizes give
// the same bytes.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools {

struct SampleSizes {
  int accounts = 40;          // accounts in the data folder, cash customer included (2-9000)
  int parts = 60;             // parts in each of the two price books (1-9999)
  int documents = 12;         // documents in each PDA folder (0-1000)
  int linesPerDocument = 6;   // item lines of a document (1-80); some documents get 20 more
  int users = 2;              // PDA users (1-20)
  int newCustomers = 3;       // customers created on each PDA
  int editedCustomers = 2;    // customers changed on each PDA
  int invoices = 3;           // invoices already in book A (0-32000); each fourth past the
                              // third has a long body, as far as the book allows
  int staleIndexPercent = 0;  // item lines whose part index names another part (0-100);
                              // the import finds their part by its code
};

struct SampleFolder {
  std::filesystem::path working;                  // holds NETPATH.FIL; Quillon runs here
  std::filesystem::path data;                     // Tallywick's data folder
  std::vector<std::filesystem::path> pdaFolders;  // one per user, user 1 first
};

// Sizes outside their ranges are refused with std::invalid_argument naming the size.
void checkSizes(const SampleSizes& sizes);

// Creates `root`/work, `root`/data and `root`/pda/userN. Existing files there are
// replaced. Throws std::runtime_error when a file cannot be written.
SampleFolder makeSampleFolder(const std::filesystem::path& root, std::uint32_t seed,
                              const SampleSizes& sizes);

}  // namespace tools
