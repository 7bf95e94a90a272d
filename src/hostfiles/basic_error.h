#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "fields/currency.h"
#include "platform/io_status.h"

namespace hostfiles {

// The classic BASIC run-time error numbers that Quillon's messages carry; users and
// support read them.
namespace basic {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace basic

// The one mapping from a failed file operation to its error number: not found 53,
// folder not found 76, held by another program or read-only 70, disk full 61, read past
// the end 62, bad name 52, anything else 57.
int basicErrorNumber(const platform::IoStatus& status);

// A run-time error of Quillon's logic, carrying its error number.
class BasicError : public std::runtime_error {
 public:
  explicit BasicError(int number, const std::string& detail = {});
  // A failed file operation on `file`: its error number, and the file with the system's
  // reason when the system gave one.
  BasicError(const platform::IoStatus& status, const std::string& file);
  int number() const { return number_; }
  // "FILE: reason" when the system gave a reason, else empty.
  const std::string& systemReason() const { return systemReason_; }

 private:
  int number_;
  std::string systemReason_;
};

// `text`, followed on a line of its own by the system's reason when there is one.
std::string withSystemReason(std::string text, std::string_view systemReason);

// Runs `work`, Quillon's error handler around it: a BasicError or a number overflow
// (error 6) ends the work and is passed to `report` with its error number (and, when
// `report` takes it, the system's reason, empty when there is none); returns whether the
// work completed. Other exceptions are programming errors and pass through.
template <typename Work, typename Report>
bool withBasicErrors(Work&& work, Report&& report) {
  int number = 0;
  std::string systemReason;
  try {
    work();
    return true;
  } catch (const BasicError& e) {
    number = e.number();
    systemReason = e.systemReason();
  } catch (const fields::NumberOverflow&) {
    number = basic::kOverflow;
  }
  if constexpr (std::is_invocable_v<Report, int, std::string_view>) {
    report(number, std::string_view(systemReason));
  } else {
    report(number);
  }
  return false;
}

}  // namespace hostfiles
