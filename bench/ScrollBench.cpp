// One scroll tick over the label chain, with the speed read from the settings
// file for every label, as the ticker does it; and the plan that tells the
// ticker how many ticks it may sleep through.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "app/ScrollPlan.h"
#include "app/ScrollTick.h"
#include "platform/ProfileStore.h"
#include "settings/Settings.h"

namespace {

void BM_ScrollTick(benchmark::State& state) {
    QTemporaryDir dir;
    ProfileStore store(true);
    const Settings settings(store, dir.filePath("settings.dat").toStdString());
    std::ofstream(dir.filePath("settings.dat").toStdString(), std::ios::binary)
        << "[Load]\r\nversion=1.0.1\r\n[Settings]\r\nspeed=5\r\n";
    std::vector<scrolltick::LabelExtent> labels;
    float left = 18000;
    for (int i = 0; i < state.range(0); ++i) {
        labels.push_back({left, 3000});
        left += 3360;
    }
    for (auto _ : state) {
        scrolltick::tick(labels, [&settings] { return settings.readNumber(keys::ScrollSpeed); });
        benchmark::DoNotOptimize(labels.data());
    }
}
BENCHMARK(BM_ScrollTick)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ScrollPlan(benchmark::State& state) {
    std::vector<scrolltick::LabelExtent> labels;
    float left = 9000;  // 600 px into a strip of 1,224
    for (int i = 0; i < state.range(0); ++i) {
        labels.push_back({left, 3000});
        left += 3360;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scrollplan::ticksUntilNextPixel(labels, 5, 1224, 100));
}
BENCHMARK(BM_ScrollPlan)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
