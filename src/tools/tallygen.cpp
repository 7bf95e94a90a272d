// tallygen: makes a sample Tallywick folder for trying Quillon.
//
//   tallygen [--seed N] [--accounts N] [--parts N] [--documents N] [--lines N]
//            [--users N] [--new-customers N] [--edited-customers N] [--invoices N]
//            [--force] FOLDER
//
// FOLDER/work holds NETPATH.FIL naming FOLDER/data; FOLDER/pda/userN are the users'
// PDA folders. Run `quillon --batch --user 1 ...` in FOLDER/work.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "platform/arguments.h"
#include "platform/path_text.h"
#include "tools/sample_folder.h"

namespace {

const char kSynopsis[] =
    "usage: tallygen [--seed N] [--accounts N] [--parts N] [--documents N] [--lines N]\n"
    "                [--users N] [--new-customers N] [--edited-customers N] [--invoices N]\n"
    "                [--force] FOLDER\n";

const char kDescription[] =
    "Makes a sample Tallywick folder for trying Quillon: FOLDER/work holds NETPATH.FIL\n"
    "(run quillon there), FOLDER/data the data files, FOLDER/pda/userN each user's PDA folder.";

const char kFooter[] = "Exit status: 0 made, 1 a file could not be written, 2 wrong command line.";

// Options above 2^30 mean "as many as allowed": the sample's own check names the limit.
int clamped(std::uint32_t value) {
  // The limit is applied before the cast because a value above 2^31 - 1 does not fit an int:
  // 3000000000 becomes 1073741824 here, where a bare cast would give a negative count.
  return static_cast<int>(std::min<std::uint32_t>(value, 1u << 30));
}

// Tells whether the sample can go into the folder without --force. A path that names a plain file
// gives false, so it is refused just like a folder with something in it.
bool isEmptyOrMissing(const std::filesystem::path& folder) {
  // The overloads taking an error_code report trouble through their result instead of throwing,
  // which matters because main calls this outside its try block.
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return true;
  return std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLineParser parser("tallygen", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  const tools::SampleSizes defaults;
  // The fixed default makes runs without --seed repeatable: they build the same sample as --seed
  // 1.
  std::uint32_t seed = 1;
  // The starting values come from SampleSizes, so an option left out keeps the library's default
  // and the numbers are not repeated here. The ranges in the help texts below are not enforced by
  // these options; the values go on to makeSampleFolder.
  std::uint32_t accounts = defaults.accounts, parts = defaults.parts,
                documents = defaults.documents, lines = defaults.linesPerDocument,
                users = defaults.users, newCustomers = defaults.newCustomers,
                editedCustomers = defaults.editedCustomers, invoices = defaults.invoices;
  bool force = false;
  std::string folder;
  app.add_option("--seed", seed, "Seed of the random sample (same seed, same sample)")
      ->type_name("N");
  app.add_option("--accounts", accounts, "Accounts in the data folder (2-9000)")->type_name("N");
  app.add_option("--parts", parts, "Parts in each of the two price books (1-9999)")->type_name("N");
  app.add_option("--documents", documents, "Documents in each PDA folder (0-1000)")->type_name("N");
  app.add_option("--lines", lines, "Item lines of a document (1-80)")->type_name("N");
  app.add_option("--users", users, "PDA users (1-20)")->type_name("N");
  app.add_option("--new-customers", newCustomers, "Customers created on each PDA")->type_name("N");
  app.add_option("--edited-customers", editedCustomers, "Customers changed on each PDA")
      ->type_name("N");
  app.add_option("--invoices", invoices, "Invoices already in book A (0-32000)")->type_name("N");
  app.add_flag("--force", force,
               "Write into FOLDER even when it is not empty (its files are written over)");
  // Required, unlike the files of tallydump, because this program has no use without a folder.
  app.add_option("FOLDER", folder, "The folder to make the sample in")->required();

  const std::vector<std::string> args = platform::programArguments(argc, argv);
  if (std::optional<cli::Exit> exit = parser.parse(args, std::cout, std::cerr)) return exit->status;
  // This check runs before anything is written, so a refused run leaves the folder as it was. With
  // --force the folder is not even looked at.
  if (!force && !isEmptyOrMissing(folder)) {
    return parser
        .mistake("the folder " + folder + " is not empty; give --force to write into it", std::cerr)
        .status;
  }
  tools::SampleSizes sizes;
  sizes.accounts = clamped(accounts);
  sizes.parts = clamped(parts);
  sizes.documents = clamped(documents);
  sizes.linesPerDocument = clamped(lines);
  sizes.users = clamped(users);
  sizes.newCustomers = clamped(newCustomers);
  sizes.editedCustomers = clamped(editedCustomers);
  sizes.invoices = clamped(invoices);
  // Two kinds of failure are told apart by exception type: std::invalid_argument counts as a
  // mistake on the command line (status 2), other standard exceptions as a failure while making
  // the sample (status 1). Since invalid_argument derives from std::exception, its handler must
  // stay first.
  try {
    const tools::SampleFolder sample = tools::makeSampleFolder(folder, seed, sizes);
    // The paths are printed after the whole sample has been made, so output on standard output
    // means that the folders it names are there.
    std::cout << "Working folder (run quillon here): " << platform::utf8FromPath(sample.working)
              << '\n'
              << "Data folder:                       " << platform::utf8FromPath(sample.data)
              << '\n';
    // The list counts from 0 but users count from 1: pdaFolders[0] is shown as user 1, the number
    // to give to `quillon --user`.
    for (std::size_t user = 0; user < sample.pdaFolders.size(); ++user) {
      std::cout << "PDA folder of user " << user + 1 << ":               "
                << platform::utf8FromPath(sample.pdaFolders[user]) << '\n';
    }
    return cli::kExitDone;
  } catch (const std::invalid_argument& e) {
    return parser.mistake(e.what(), std::cerr).status;
  } catch (const std::exception& e) {
    std::cerr << "tallygen: " << e.what() << '\n';
    return cli::kExitFailed;
  }
}
