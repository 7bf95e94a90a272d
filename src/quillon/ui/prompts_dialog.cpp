#include "quillon/ui/prompts_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>

#include "forms/path_in_window.h"

#include "platform/path_text.h"

namespace quillon {
namespace {

QString shownText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace('\r', '\n');
}

QString titleOf(std::string_view title) {
  return title.empty() ? QStringLiteral("Quillon") : shownText(title);
}

QMessageBox::Icon boxIcon(hostfiles::Icon icon) {
  switch (icon) {
    case hostfiles::Icon::critical: return QMessageBox::Critical;
    case hostfiles::Icon::question: return QMessageBox::Question;
    case hostfiles::Icon::exclamation: return QMessageBox::Warning;
    case hostfiles::Icon::information: return QMessageBox::Information;
    case hostfiles::Icon::none: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void PromptsDialog::message(std::string_view text, hostfiles::Icon icon, std::string_view title) {
  QMessageBox box(boxIcon(icon), titleOf(title), shownText(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool PromptsDialog::askYesNo(std::string_view text, hostfiles::Icon icon, std::string_view title) {
  return ask(text, icon, title, false);
}

bool PromptsDialog::askYesNoDefaultNo(std::string_view text, hostfiles::Icon icon) {
  return ask(text, icon, {}, true);
}

bool PromptsDialog::ask(std::string_view text, hostfiles::Icon icon, std::string_view title,
                        bool defaultNo) {
  QMessageBox box(boxIcon(icon), titleOf(title), shownText(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> PromptsDialog::inputBox(std::string_view prompt, std::string_view title,
                                                   std::string_view defaultAnswer) {
  bool accepted = false;
  const QString answer =
      QInputDialog::getText(parent_, titleOf(title), shownText(prompt), QLineEdit::Normal,
                            shownText(defaultAnswer), &accepted);
  if (!accepted) return std::nullopt;
  return answer.toStdString();
}

void PromptsDialog::printLine(std::string_view text) { printLines_ << shownText(text); }

void PromptsDialog::endPrintJob() {
  QPrinter printer(QPrinterInfo::defaultPrinter());
  QString savedAs;
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // No printer installed: the list is kept as a PDF beside the data.
    const QString name = "quillon-payment-errors-" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".pdf";
    savedAs = forms::pathForWindow(std::filesystem::absolute(printFolder_) / name.toStdString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::fromNativeSeparators(savedAs));
  }
  QPainter painter;
  if (painter.begin(&printer)) {
    QFont font("Courier", 10);
    font.setBold(false);
    painter.setFont(font);
    const int left = printer.resolution() * 500 / 1440;  // 500 twips
    const int lineHeight = painter.fontMetrics().lineSpacing();
    int y = lineHeight;
    for (const QString& line : printLines_) {
      if (y > printer.height() - lineHeight) {
        printer.newPage();
        y = lineHeight;
      }
      painter.drawText(left, y, line);
      y += lineHeight;
    }
    painter.end();
    if (!savedAs.isEmpty()) {
      message(("The list of payments not posted was saved as " + savedAs).toStdString(),
              hostfiles::Icon::information, {});
    }
  } else {
    message("The list of payments not posted could not be printed:\r" +
                printLines_.join('\r').toStdString(),
            hostfiles::Icon::exclamation, {});
  }
  printLines_.clear();
}

std::string PromptsDialog::currencyText(fields::Currency amount) {
  return QLocale::system().toCurrencyString(amount.toDouble()).toStdString();
}

}  // namespace quillon
