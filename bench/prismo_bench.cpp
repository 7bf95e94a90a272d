// A 12-megapixel JPEG photo to a 320-pixel-wide .bmp: pz_ConvertPicture against the
// engine's own minimum for the job (shrink-on-load thumbnail into memory, no file
// written) and against the naive way (decode the whole picture, then resize).
// Prints each time and the ratios, measured in the same run.
#include <benchmark/benchmark.h>
#include <vips/vips8>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "prismo/prismo.h"

namespace {

std::filesystem::path folder;
std::filesystem::path photo;
std::filesystem::path target;

// A photo-like 4000 x 3000 picture: smooth shapes with fine grain, as a camera gives.
void makePhoto() {
  using vips::VImage;
  VImage shapes = VImage::perlin(4000, 3000, VImage::option()->set("cell_size", 384))
                      .bandjoin(VImage::perlin(4000, 3000, VImage::option()->set("cell_size", 160)))
                      .bandjoin(VImage::perlin(4000, 3000, VImage::option()->set("cell_size", 64)));
  VImage grain =
      VImage::gaussnoise(4000, 3000, VImage::option()->set("sigma", 6.0)->set("mean", 0.0));
  VImage picture = (shapes * 110 + 128 + grain)
                       .cast(VIPS_FORMAT_UCHAR)
                       .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  picture.jpegsave(photo.c_str(), VImage::option()->set("Q", 90));
}

void prismoConvert(benchmark::State& state) {
  for (auto _ : state) {
    if (!pz_ConvertPicture(photo.c_str(), target.c_str(), 320, -2))
      state.SkipWithError("conversion failed");
  }
}

void engineThumbnailOnly(benchmark::State& state) {
  for (auto _ : state) {
    vips::VImage small = vips::VImage::thumbnail(photo.c_str(), 320,
                                                 vips::VImage::option()->set("height", 10000000));
    std::size_t size = 0;
    g_free(small.write_to_memory(&size));
    benchmark::DoNotOptimize(size);
  }
}

void naiveDecodeThenResize(benchmark::State& state) {
  for (auto _ : state) {
    vips::VImage full = vips::VImage::new_from_file(photo.c_str());
    vips::VImage small = full.resize(320.0 / full.width());
    std::size_t size = 0;
    g_free(small.write_to_memory(&size));
    benchmark::DoNotOptimize(size);
  }
}

// Keeps each benchmark's fastest real time per iteration (over repetitions) for the
// ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> milliseconds;  // every benchmark here reports in ms
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto [at, isNew] =
          milliseconds.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
      if (!isNew) at->second = std::min(at->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0])) return 1;
  vips_cache_set_max(0);  // every round decodes afresh, as pz_ConvertPicture does
  folder = std::filesystem::temp_directory_path() / "prismo_bench";
  std::filesystem::create_directories(folder);
  photo = folder / "photo12mp.jpg";
  target = folder / "photo12mp.bmp";
  makePhoto();

  benchmark::RegisterBenchmark("prismo/pz_ConvertPicture_320", prismoConvert)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("baseline/vips_thumbnail_320_to_memory", engineThumbnailOnly)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("baseline/full_decode_then_resize", naiveDecodeThenResize)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double ours = reporter.milliseconds["prismo/pz_ConvertPicture_320"];
  const double engine = reporter.milliseconds["baseline/vips_thumbnail_320_to_memory"];
  const double naive = reporter.milliseconds["baseline/full_decode_then_resize"];
  if (ours > 0 && engine > 0 && naive > 0) {
    std::printf(
        "\n12 MP JPEG to 320 px BMP, fastest rounds: pz_ConvertPicture %.1f ms, engine thumbnail "
        "%.1f ms,"
        " full decode + resize %.1f ms\n",
        ours, engine, naive);
    std::printf("  pz_ConvertPicture / engine thumbnail alone: %.2f (1.00 = no overhead)\n",
                ours / engine);
    std::printf("  full decode + resize / pz_ConvertPicture:    %.1fx faster\n", naive / ours);
  }
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
