/*
 * Turns the argument list of a batch run into BatchOptions, or into one error text at the first
 * mistake. parseBatchArguments walks the list once from left to right, taking an option and its
 * value together, and passes the values of --user and of the two book options through small
 * parsers that return nullopt for bad text. Errors leave through fail, which returns no options,
 * so a caller sees either options or an error.
 */
#include "quillon/batch_options.h"

#include <charconv>

namespace quillon {
namespace {

constexpr int kHighestUserNumber = 20;

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and "7x"
// is refused because ptr stops before the end. "0" and "21" fall outside the range.
std::optional<int> parseUserNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > kHighestUserNumber) {
    return std::nullopt;
  }
  return value;
}

// Lower case is raised by its distance from 'a', so "c" gives 'C'.
std::optional<char> parseBookLetter(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

BatchArguments fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

bool isBatchCommandLine(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments.front() == "--batch";
}

BatchArguments parseBatchArguments(const std::vector<std::string>& arguments) {
  if (!isBatchCommandLine(arguments)) return fail("the first argument must be --batch");
  BatchOptions options;
  bool haveUser = false;
  bool haveAnswerMode = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    const bool takesValue = name == "--user" || name == "--pda" || name == "--answers" ||
                            name == "--invoice-book" || name == "--quote-book";
    if (takesValue && i + 1 >= arguments.size()) return fail(name + " needs a value");
    // The value is taken as it stands, even when it looks like an option: "--user --pda" tries
    // "--pda" as the user number and fails there. `name` refers to the element, so moving i on
    // leaves it unchanged.
    const std::string value = takesValue ? arguments[++i] : std::string();
    if (name == "--user") {
      if (haveUser) return fail("--user is given twice");
      auto number = parseUserNumber(value);
      if (!number) return fail("--user needs a user number from 1 to 20, not \"" + value + "\"");
      options.userNumber = *number;
      haveUser = true;
    } else if (name == "--pda") {
      if (options.pdaFolder) return fail("--pda is given twice");
      if (value.empty()) return fail("--pda needs a folder");
      options.pdaFolder = value;
    } else if (name == "--yes" || name == "--no" || name == "--answers") {
      // One flag covers all three options, so giving --yes twice is refused as well.
      if (haveAnswerMode) return fail("give only one of --yes, --no and --answers");
      haveAnswerMode = true;
      if (name == "--yes") options.yesNo = YesNoPolicy::alwaysYes;
      if (name == "--no") options.yesNo = YesNoPolicy::alwaysNo;
      if (name == "--answers") options.answersFile = value;
    } else if (name == "--invoice-book" || name == "--quote-book") {
      auto letter = parseBookLetter(value);
      if (!letter) return fail(name + " needs one letter from A to Z, not \"" + value + "\"");
      // A reference to the chosen option, so the assignment below lands in `options`.
      auto& book = name == "--invoice-book" ? options.invoiceBook : options.quoteBook;
      if (book) return fail(name + " is given twice");
      book = letter;
    } else if (name == "--continue-without-network-files") {
      options.continueWithoutNetworkFiles = true;
    } else {
      return fail("unknown argument \"" + name + "\"");
    }
  }
  if (!haveUser) return fail("--user N is required");
  return {options, {}};
}

std::string batchUsage() {
  return "usage: quillon --batch --user N [--pda DIR] [--yes | --no | --answers FILE]\n"
         "                         [--invoice-book L] [--quote-book L]\n"
         "                         [--continue-without-network-files]\n";
}

}  // namespace quillon
