/*
 * Gathers lines of text and prints them as one job, on the default printer or, without one, into a
 * PDF. printLine only queues; nothing is drawn until endPrintJob, which also empties the queue.
 * The print folder has to be set before that call, or the PDF goes to the current directory.
 */
#include "quillon/ui/prompts_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>

#include "forms/path_in_window.h"
#include "forms/text_in_window.h"

#include "platform/path_text.h"
#include "quillon/texts.h"

namespace quillon {

PromptsDialog::PromptsDialog(QWidget* parent) : MessageBoxPrompts(texts::kProgramTitle, parent) {}

void PromptsDialog::printLine(std::string_view text) { printLines_ << shown(text); }

void PromptsDialog::endPrintJob() {
  QPrinter printer(QPrinterInfo::defaultPrinter());
  QString savedAs;
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // No printer installed: the list is kept as a PDF beside the data.
    const QString name = "quillon-payment-errors-" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".pdf";
    savedAs =
        forms::pathForWindow(std::filesystem::absolute(printFolder_) / forms::textFromWindow(name));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::fromNativeSeparators(savedAs));
  }
  QPainter painter;
  if (painter.begin(&printer)) {
    QFont font("Courier", 10);
    font.setBold(false);
    painter.setFont(font);
    // Multiplied before dividing, as 500 / 1440 alone is 0 in integers; at 600 dots per inch this
    // gives 208.
    const int left = printer.resolution() * 500 / 1440;  // 500 twips
    const int lineHeight = painter.fontMetrics().lineSpacing();
    // drawText takes the baseline, so starting one line down keeps the first line on the page.
    int y = lineHeight;
    for (const QString& line : printLines_) {
      // With a height of 1000 and lines of 100, baselines 100 to 900 fit and the tenth line starts
      // a new page.
      if (y > printer.height() - lineHeight) {
        printer.newPage();
        y = lineHeight;
      }
      painter.drawText(left, y, line);
      y += lineHeight;
    }
    painter.end();
    // Empty when a real printer was used, which needs no message.
    if (!savedAs.isEmpty()) {
      message(forms::textFromWindow("The list of payments not posted was saved as " + savedAs), {},
              hostfiles::Icon::information);
    }
  } else {
    // The lines themselves go into the message, since the queue is cleared below even when
    // printing fails.
    message("The list of payments not posted could not be printed:\r" +
                forms::textFromWindow(printLines_.join('\r')),
            {}, hostfiles::Icon::warning);
  }
  printLines_.clear();
}

std::string PromptsDialog::currencyText(fields::Currency amount) {
  return forms::textFromWindow(QLocale::system().toCurrencyString(amount.toDouble()));
}

}  // namespace quillon
