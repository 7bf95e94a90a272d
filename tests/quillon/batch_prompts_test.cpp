/*
 * Runs the import's questions without anyone at the screen: BatchPrompts takes each answer from
 * the options or from a list of prepared answers, and writes question and answer to a stream. The
 * tests compare return values with that transcript. Print jobs become numbered files in the folder
 * given last to the constructor.
 */
#include "quillon/batch_prompts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host_folder.h"

namespace quillon {
namespace {

TEST(BatchPrompts, PrintsEachTextWithItsAnswerAndLineBreaksForCarriageReturns) {
  std::ostringstream out;
  BatchOptions options;
  options.invoiceBook = 'A';
  // Yes/no questions and text inputs draw on this one list in order, so the sequence of calls
  // below matters; the message takes nothing from it. NO in capitals still counts as no.
  BatchPrompts prompts(out, options, {"yes", "NO", "B"}, ".");
  prompts.message("Line one\rLine two", {}, hostfiles::Icon::none);
  EXPECT_TRUE(prompts.askYesNo("Add?", {}, hostfiles::Icon::question, prompts::Answer::yes));
  EXPECT_FALSE(prompts.askYesNo("Replace?", {}, hostfiles::Icon::question, prompts::Answer::yes));
  // The first invoice book question is answered by --invoice-book, the next from the file.
  EXPECT_EQ(prompts.input("Input the book you wish to put INVOICES into ", {}, "A"), "A");
  EXPECT_EQ(prompts.input("Input the book you wish to put INVOICES into ", {}, "A"), "B");
  // Answers ran out.
  EXPECT_FALSE(prompts.askYesNo("More?", {}, hostfiles::Icon::question, prompts::Answer::yes));
  // With the list used up, the offered default is not taken: yes was offered above and gave false,
  // and here Q is offered but the result is nullopt, shown as Cancel.
  EXPECT_EQ(prompts.input("Input the book you wish to put QUOTES into ", {}, "Q"), std::nullopt);
  EXPECT_EQ(out.str(),
            "[message] Line one\nLine two\n> OK\n"
            "[question] Add?\n> Yes\n"
            "[question] Replace?\n> No\n"
            "[input] Input the book you wish to put INVOICES into  [default: A]\n> A\n"
            "[input] Input the book you wish to put INVOICES into  [default: A]\n> B\n"
            "[question] More?\n> No (no answers left)\n"
            "[input] Input the book you wish to put QUOTES into  [default: Q]\n"
            "> Cancel (no answers left)\n");
}

TEST(BatchPrompts, YesAnswersEveryQuestionAndAWrongWordIsNo) {
  std::ostringstream out;
  BatchOptions yes;
  yes.yesNo = YesNoPolicy::alwaysYes;
  BatchPrompts always(out, yes, {}, ".");
  EXPECT_TRUE(always.askYesNo("Q1", {}, hostfiles::Icon::question, prompts::Answer::yes));
  // An unknown word counts as no even though yes is the offered answer, so a typing error in the
  // answers cannot agree to anything.
  BatchPrompts scripted(out, BatchOptions{}, {"maybe"}, ".");
  EXPECT_FALSE(scripted.askYesNo("Q2", {}, hostfiles::Icon::question, prompts::Answer::yes));
  EXPECT_NE(out.str().find("> No (the answer \"maybe\" is neither yes nor no)"), std::string::npos);
}

TEST(BatchPrompts, PrintJobIsSavedInThePrintFolder) {
  testing_support::TempFolder folder;
  std::ostringstream out;
  BatchPrompts prompts(out, BatchOptions{}, {}, folder.path());
  prompts.printLine("A12 M\xFCller");
  prompts.printLine("12.50");
  prompts.endPrintJob();
  const auto file = folder / "quillon-payment-errors-1.txt";
  // The byte FC must arrive unchanged, not converted to UTF-8, and each line ends in CR LF.
  EXPECT_EQ(testing_support::readBytes(file), "A12 M\xFCller\r\n12.50\r\n");
  EXPECT_NE(out.str().find(file.string()), std::string::npos);

  // The next run's list goes beside it: the first list has not been dealt with yet.
  std::ostringstream nextOut;
  // A new object on the same folder finds number 1 taken and moves on to 2.
  BatchPrompts nextRun(nextOut, BatchOptions{}, {}, folder.path());
  nextRun.printLine("B7 Brown");
  nextRun.endPrintJob();
  EXPECT_EQ(testing_support::readBytes(file), "A12 M\xFCller\r\n12.50\r\n");
  const auto nextFile = folder / "quillon-payment-errors-2.txt";
  EXPECT_EQ(testing_support::readBytes(nextFile), "B7 Brown\r\n");
  EXPECT_NE(nextOut.str().find(nextFile.string()), std::string::npos);
}

TEST(BatchPrompts, CurrencyShowsTwoDecimals) {
  std::ostringstream out;
  BatchPrompts prompts(out, BatchOptions{}, {}, ".");
  // One whole currency unit is 10000 units here, so 125000 gives 12.50. Minus 5 is -0.0005, which
  // rounds to zero and must lose its sign; -1234567 is -123.4567 and rounds to -123.46.
  EXPECT_EQ(prompts.currencyText(fields::Currency::fromUnits(125000)), "12.50");
  EXPECT_EQ(prompts.currencyText(fields::Currency::fromUnits(-5)), "0.00");
  EXPECT_EQ(prompts.currencyText(fields::Currency::fromUnits(-1234567)), "-123.46");
}

}  // namespace
}  // namespace quillon
