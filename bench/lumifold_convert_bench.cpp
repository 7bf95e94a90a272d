// Lumifold's Convert All of a folder of 41 pictures into PICTURES with prismo, the first
// time (every picture converted) against a second time with nothing changed (every
// picture up to date and skipped). Each run lists the source folder and converts or
// skips as Convert All does, at 320 pixels wide. Prints the ratio second / first.
//
//   lumifold_convert_bench [PICTURE_FOLDER] [--benchmark_repetitions=N]
//
// Without PICTURE_FOLDER the benchmark makes 41 photo-like pictures of its own: 31 JPEGs
// of 1.2 to 4.8 megapixels, 3 PNG, 2 GIF, 3 TIFF and 2 BMP, the mix of the picture set
// bench/compare_tools.sh uses; with it, it converts that folder's pictures.

#include <benchmark/benchmark.h>
#include <vips/vips8>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "lumifold/picture_jobs.h"
#include "lumifold/picture_list.h"
#include "lumifold/prismo_binding.h"
#include "lumifold/session.h"
#include "platform/env.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictureCount = 41;

fs::path sourceFolder;
fs::path appFolder;

// Says nothing: a benchmark has no one to tell.
class QuietPrompts : public lumifold::LumifoldPrompts {
 public:
  void message(std::string_view text, std::string_view, lumifold::Icon icon) override {
    if (icon == lumifold::Icon::error || icon == lumifold::Icon::warning)
      std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  bool askYesNo(std::string_view, std::string_view, lumifold::Icon, lumifold::Answer) override {
    return false;
  }
  void beep(lumifold::BeepKind) override {}
  void progress(int) override {}
};

// A photo-like picture: smooth shapes with fine grain, as a camera gives.
vips::VImage photo(int width, int height) {
  using vips::VImage;
  VImage shapes =
      VImage::perlin(width, height, VImage::option()->set("cell_size", 256))
          .bandjoin(VImage::perlin(width, height, VImage::option()->set("cell_size", 96)))
          .bandjoin(VImage::perlin(width, height, VImage::option()->set("cell_size", 40)));
  VImage grain =
      VImage::gaussnoise(width, height, VImage::option()->set("sigma", 6.0)->set("mean", 0.0));
  return (shapes * 110 + 128 + grain)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void makePictures(const fs::path& folder) {
  fs::create_directories(folder);
  const vips::VImage big = photo(2560, 1920);
  for (int i = 0; i < kPictureCount; ++i) {
    // Widths from 1280 to 2560 pixels, 4:3.
    const int width = 1280 + (i * 1280) / (kPictureCount - 1);
    const vips::VImage picture = big.crop(0, 0, width, width * 3 / 4);
    char stem[16];
    std::snprintf(stem, sizeof stem, "picture%02d", i + 1);
    const std::string file = (folder / stem).string();
    if (i < 31) {
      picture.jpegsave((file + ".jpg").c_str(), vips::VImage::option()->set("Q", 90));
    } else if (i < 34) {
      picture.pngsave((file + ".png").c_str());
    } else if (i < 36) {
      picture.gifsave((file + ".gif").c_str());
    } else if (i < 39) {
      picture.tiffsave((file + ".tif").c_str());
    } else {
      picture.write_to_file((file + ".bmp").c_str());
    }
  }
}

lumifold::ConvertAllSummary convertAll(lumifold::PrismoConverter& converter) {
  QuietPrompts prompts;
  lumifold::PictureJobs jobs(lumifold::Session::forAppFolder(appFolder), converter, prompts,
                             platform::Env::system());
  jobs.preparePicturesFolder();
  std::vector<lumifold::PictureEntry> pictures;
  for (const std::string& name : lumifold::listPictures(sourceFolder))
    pictures.push_back({name, true});
  return jobs.convertAll(sourceFolder, pictures, {320, lumifold::SizeRequest::kKeepAspect}, false);
}

void firstConvertAll(benchmark::State& state) {
  lumifold::PrismoConverter converter;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(appFolder / "PICTURES");
    state.ResumeTiming();
    const lumifold::ConvertAllSummary summary = convertAll(converter);
    if (summary.converted == 0 || !summary.failures.empty())
      state.SkipWithError("nothing converted");
  }
}

void secondConvertAll(benchmark::State& state) {
  lumifold::PrismoConverter converter;
  fs::remove_all(appFolder / "PICTURES");
  convertAll(converter);
  for (auto _ : state) {
    const lumifold::ConvertAllSummary summary = convertAll(converter);
    if (summary.converted != 0 || summary.skipped == 0) state.SkipWithError("converted again");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0])) return 1;
  benchmark::Initialize(&argc, argv);
  const fs::path work = fs::temp_directory_path() / "lumifold_convert_bench";
  fs::remove_all(work);
  appFolder = work / "data";
  fs::create_directories(appFolder);
  if (argc > 1) {
    sourceFolder = argv[1];
  } else {
    sourceFolder = work / "photos";
    makePictures(sourceFolder);
  }
  std::printf("%zu pictures in %s\n", lumifold::listPictures(sourceFolder).size(),
              sourceFolder.string().c_str());

  benchmark::RegisterBenchmark("convert_all/first", firstConvertAll)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime()
      ->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("convert_all/second_unchanged", secondConvertAll)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime();
  bench_support::RatioReporter reporter(
      "convert_all/second_unchanged/process_time/real_time",
      "convert_all/first/iterations:1/process_time/real_time",
      "second Convert All of an unchanged folder / the first (goal below 0.1)");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  fs::remove_all(work);
  benchmark::Shutdown();
  return 0;
}
