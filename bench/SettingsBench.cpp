// ReadSetting of an unchanged file against opening and parsing it on every
// call, and the cost of parsing large files.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ProfileStore.h"
#include "platform/ProfileText.h"
#include "settings/Settings.h"

namespace {

const char* kSettings =
    "[Load]\r\nversion=1.0.1\r\ntop=True\r\nfeed=2\r\n[Settings]\r\n1=13142564\r\n2=0\r\n3="
    "15452818\r\n"
    "speed=5\r\n[Feed]\r\nnum=3\r\n1=MSNBC\r\n1a=https://www.msnbc.com/feeds/"
    "latest\r\n2=Example\r\n"
    "2a=https://example.com/feed.rss\r\n3=Other\r\n3a=https://example.org/feed.xml\r\n";

struct SettingsFile {
    QTemporaryDir dir;
    std::string path = dir.filePath("settings.dat").toStdString();
    SettingsFile() { std::ofstream(path, std::ios::binary) << kSettings; }
};

void BM_ReadSettingCached(benchmark::State& state) {
    SettingsFile file;
    ProfileStore store(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSetting(store, file.path, "Settings", "speed", "5"));
}
BENCHMARK(BM_ReadSettingCached);

// The speed as the scroll reads it, once per label per tick.
void BM_ScrollSpeed(benchmark::State& state) {
    SettingsFile file;
    ProfileStore store(true);
    const Settings settings(store, file.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.readNumber(keys::ScrollSpeed));
}
BENCHMARK(BM_ScrollSpeed);

void BM_ReadSettingOpenAndParseEachCall(benchmark::State& state) {
    SettingsFile file;
    for (auto _ : state) {
        std::ifstream in(file.path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        profile::ParsedProfile parsed(content.str());
        benchmark::DoNotOptimize(profile::readValue(parsed, "Settings", "speed", "5"));
    }
}
BENCHMARK(BM_ReadSettingOpenAndParseEachCall);

// A file of many sections, one key each, as a file grown by hand or by
// another program may hold; the ticker parses it again whenever it changes.
void BM_ParseManySections(benchmark::State& state) {
    std::string content;
    for (long i = 0; i < state.range(0); ++i)
        content += "[Section" + std::to_string(i) + "]\r\nkey=" + std::to_string(i) + "\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::ParsedProfile(content));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(content.size()));
}
BENCHMARK(BM_ParseManySections)
    ->Arg(12'500)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// One section of many keys.
void BM_ParseManyKeys(benchmark::State& state) {
    std::string content = "[Feed]\r\n";
    for (long i = 0; i < state.range(0); ++i)
        content += std::to_string(i) + "a=http://example.com/" + std::to_string(i) + ".rss\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(profile::ParsedProfile(content));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(content.size()));
}
BENCHMARK(BM_ParseManyKeys)->Arg(12'500)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
