#pragma once

namespace lumifold {

// The progress of a run over n pictures: it starts at 5 and each picture adds 95 / n;
// the bar shows the whole part. Three pictures show 36, 68 and 100; seven end at 99,
// as the running sum of sevenths falls just short of 100.
class ProgressSteps {
 public:
  explicit ProgressSteps(int pictureCount) : step_(pictureCount > 0 ? 95.0 / pictureCount : 0.0) {}

  int position() const { return static_cast<int>(running_); }
  void advance() { running_ += step_; }

  static constexpr int kStart = 5;

 private:
  double step_;
  double running_ = kStart;
};

}  // namespace lumifold
