#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <memory>

// Every window test program's application: it lives from before the first test to after
// the last one, and goes before the program's static objects do (Qt's own among them).
namespace {

class QtTestApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    app_ = std::make_unique<QApplication>(argc_, argv_);
#ifdef _WIN32
    // The offscreen platform has no system font; the one Windows gives dialogs
    // ("MS Shell Dlg 2") is Tahoma at 8 points.
    QApplication::setFont(QFont("Tahoma", 8));
#endif
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[12] = "window_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtTestApplication =
    ::testing::AddGlobalTestEnvironment(new QtTestApplication);

}  // namespace
