// tallygen: makes a sample Tallywick folder for trying Quillon.
//
//   tallygen [--seed N] [--accounts N] [--parts N] [--documents N] [--lines N]
//            [--users N] [--new-customers N] [--edited-customers N] FOLDER
//
// FOLDER/work holds NETPATH.FIL naming FOLDER/data; FOLDER/pda/userN are the users'
// PDA folders. Run `quillon --batch --user 1 ...` in FOLDER/work.

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sample_folder.h"
#include "platform/path_text.h"

namespace {

const char kUsage[] =
    "usage: tallygen [--seed N] [--accounts N] [--parts N] [--documents N] [--lines N]\n"
    "                [--users N] [--new-customers N] [--edited-customers N] FOLDER\n";

bool parseNumber(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  tools::SampleSizes sizes;
  std::uint32_t seed = 1;
  std::string folder;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (!name.starts_with("--")) {
      if (!folder.empty()) {
        std::cerr << "tallygen: give one folder\n" << kUsage;
        return 2;
      }
      folder = name;
      continue;
    }
    long long value = 0;
    if (i + 1 >= arguments.size() || !parseNumber(arguments[i + 1], value) || value < 0 ||
        value > 0xFFFFFFFFLL) {
      std::cerr << "tallygen: " << name << " needs a whole number\n" << kUsage;
      return 2;
    }
    ++i;
    const int number = static_cast<int>(std::min<long long>(value, 1 << 30));
    if (name == "--seed") seed = static_cast<std::uint32_t>(value);
    else if (name == "--accounts") sizes.accounts = number;
    else if (name == "--parts") sizes.parts = number;
    else if (name == "--documents") sizes.documents = number;
    else if (name == "--lines") sizes.linesPerDocument = number;
    else if (name == "--users") sizes.users = number;
    else if (name == "--new-customers") sizes.newCustomers = number;
    else if (name == "--edited-customers") sizes.editedCustomers = number;
    else {
      std::cerr << "tallygen: unknown option " << name << '\n' << kUsage;
      return 2;
    }
  }
  if (folder.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    const tools::SampleFolder sample = tools::makeSampleFolder(folder, seed, sizes);
    std::cout << "Working folder (run quillon here): " << platform::utf8FromPath(sample.working) << '\n'
              << "Data folder:                       " << platform::utf8FromPath(sample.data) << '\n';
    for (std::size_t user = 0; user < sample.pdaFolders.size(); ++user) {
      std::cout << "PDA folder of user " << user + 1 << ":               "
                << platform::utf8FromPath(sample.pdaFolders[user]) << '\n';
    }
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "tallygen: " << e.what() << '\n' << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tallygen: " << e.what() << '\n';
    return 1;
  }
}
