// Every JPEG of a picture folder to a 320-pixel-wide .bmp with pz_ConvertPicture, against
// libjpeg-turbo decoding the same files at the same DCT scale that prismo's decoder
// uses (1/8, 1/4 or 1/2 of the width, the smallest that still covers 320 pixels) into
// memory, with nothing resampled or written: the floor of the work. Both read each file
// from disk. Prints the ratio of the two, in real and CPU time.
//
//   prismo_set_bench PICTURE_FOLDER [--benchmark_repetitions=N]
//
// bench/compare_tools.sh runs it on the picture set it compares the tools on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench_support.h"
#include "prismo/prismo.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTargetWidth = 320;

std::vector<fs::path> jpegs;
fs::path target;

std::vector<unsigned char> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Decodes the file at 1/8, 1/4 or 1/2 scale (the smallest whose width still covers the
// target) into one row buffer; returns the decoded width.
unsigned decodeScaled(const fs::path& path) {
  const std::vector<unsigned char> bytes = readFile(path);
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = onJpegError;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error("libjpeg cannot decode " + path.string());
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  unsigned shrink = 1;
  for (const unsigned candidate : {8u, 4u, 2u}) {
    if (info.image_width >= candidate * kTargetWidth) {
      shrink = candidate;
      break;
    }
  }
  info.scale_num = 1;
  info.scale_denom = shrink;
  jpeg_start_decompress(&info);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * info.output_components);
  JSAMPROW rows[] = {row.data()};
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  const unsigned width = info.output_width;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return width;
}

void BM_PrismoJpegs(benchmark::State& state) {
  for (auto _ : state) {
    for (const fs::path& jpeg : jpegs) {
      if (!pz_ConvertPicture(jpeg.c_str(), target.c_str(), kTargetWidth, -2)) {
        state.SkipWithError(("conversion failed: " + jpeg.string()).c_str());
        return;
      }
    }
  }
  state.counters["pictures"] = static_cast<double>(jpegs.size());
}
// The engine decodes and resamples on threads of its own: CPU time is the whole process's.
BENCHMARK(BM_PrismoJpegs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LibjpegScaledDecode(benchmark::State& state) {
  for (auto _ : state) {
    for (const fs::path& jpeg : jpegs) benchmark::DoNotOptimize(decodeScaled(jpeg));
  }
}
BENCHMARK(BM_LibjpegScaledDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: prismo_set_bench PICTURE_FOLDER [benchmark options]\n");
    return 2;
  }
  for (const auto& entry : fs::directory_iterator(argv[1])) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".jpg" || extension == ".jpeg") jpegs.push_back(entry.path());
  }
  std::sort(jpegs.begin(), jpegs.end());
  if (jpegs.empty()) {
    std::fprintf(stderr, "no JPEG in %s\n", argv[1]);
    return 2;
  }
  target = fs::temp_directory_path() / ("prismo-set-bench-" + std::to_string(::getpid()) + ".bmp");
  bench_support::RatioReporter reporter("BM_PrismoJpegs/process_time",
                                        "BM_LibjpegScaledDecode/process_time",
                                        "prismo / libjpeg-turbo decode at the same DCT scale, " +
                                            std::to_string(jpegs.size()) + " JPEGs");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove(target);
  return 0;
}
