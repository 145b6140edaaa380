#pragma once
// Reporter shared by the benchmarks: the usual console table, plus each benchmark's times kept so that
// pairs can be printed as ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace orvia::bench {

// Shows the usual table and keeps each benchmark's times per iteration (the medians when repeated): the real time
// the targets speak of, and the CPU time of the calling thread, which a loaded machine disturbs far less
// and which holds all the layer's own work (embedded, the engine's too).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = -1;  // microseconds; negative when the benchmark did not run
        double cpu = -1;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const Times t{r.GetAdjustedRealTime() * toMicroseconds(r.time_unit),
                          r.GetAdjustedCPUTime() * toMicroseconds(r.time_unit)};
            // The registered name, without the "/real_time" and repetition suffixes.
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians_[name] = t;
            } else {
                samples_[name].push_back(t);
            }
        }
    }

    Times timesOf(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty()) return {};
        std::vector<Times> v = it->second;
        Times t;
        std::sort(v.begin(), v.end(), [](const Times& a, const Times& b) { return a.real < b.real; });
        t.real = v[v.size() / 2].real;
        std::sort(v.begin(), v.end(), [](const Times& a, const Times& b) { return a.cpu < b.cpu; });
        t.cpu = v[v.size() / 2].cpu;
        return t;
    }

private:
    static double toMicroseconds(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1.0;
        case benchmark::kMillisecond: return 1e3;
        case benchmark::kSecond: return 1e6;
        }
        return 1.0;
    }
    std::map<std::string, Times> medians_;
    std::map<std::string, std::vector<Times>> samples_;
};

// Many short repetitions in random order, compared by their medians, keep a passing burst of load from landing
// on one side of a pair. Flags given on the command line come later and win; `storage` keeps the arguments alive.
inline void initializeWithDefaults(int& argc, char**& argv, std::vector<char*>& storage) {
    storage = {argv[0], const_cast<char*>("--benchmark_repetitions=9"), const_cast<char*>("--benchmark_min_time=0.1"),
               const_cast<char*>("--benchmark_enable_random_interleaving=true"),
               const_cast<char*>("--benchmark_report_aggregates_only=true")};
    storage.insert(storage.end(), argv + 1, argv + argc);
    storage.push_back(nullptr);
    argc = static_cast<int>(storage.size()) - 1;
    argv = storage.data();
    benchmark::Initialize(&argc, argv);
}

}  // namespace orvia::bench
