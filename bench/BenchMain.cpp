// Shared main of the benchmark programs. Besides the library's usual table it prints one line per
// figure: "<name> <value> <unit>", the ratio to its baseline where it has one, and the counters the
// benchmark keeps (allocations, draw calls, shares of a step). A benchmark names its baseline with the
// counter-free label "baseline:<other benchmark name>", and a figure that stands against a fixed aim
// rather than another benchmark with "aim:<counter>=<value>" (both may be given, space-separated): the
// line then ends with the counter's ratio to its aim.
//
// Run with --benchmark_repetitions=N (and --benchmark_enable_random_interleaving=true, so that a figure
// and its baseline take turns on a busy machine) and each figure is the median of the N runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool repeated = run.repetitions > 1;
            const bool single = run.run_type == Run::RT_Iteration && !repeated;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median) continue;
            Figure figure;
            figure.name = run.run_name.str();
            figure.nanoseconds = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
            figure.repetitions = repeated ? run.repetitions : 1;
            std::istringstream label(run.report_label);
            for (std::string word; label >> word;) {
                if (word.rfind("baseline:", 0) == 0) figure.baseline = word.substr(9);
                const std::size_t equals = word.find('=');
                if (word.rfind("aim:", 0) == 0 && equals != std::string::npos)
                    figure.aims.emplace_back(word.substr(4, equals - 4), std::strtod(word.c_str() + equals + 1, nullptr));
            }
            for (const auto& [name, counter] : run.counters)
                if (name != "items_per_second" && name != "bytes_per_second")
                    figure.counters.emplace_back(name, counter.value);
            figures_.push_back(figure);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::map<std::string, double> byName;
        for (const Figure& figure : figures_) byName[figure.name] = figure.nanoseconds;
        std::printf("\nfigures:\n");
        for (const Figure& figure : figures_) {
            std::printf("%s %.1f ns", figure.name.c_str(), figure.nanoseconds);
            if (figure.repetitions > 1) std::printf(" (median of %lld)", static_cast<long long>(figure.repetitions));
            if (!figure.baseline.empty()) {
                auto it = byName.find(figure.baseline);
                if (it != byName.end() && it->second > 0)
                    std::printf(" ratio %.2f vs %s", figure.nanoseconds / it->second, figure.baseline.c_str());
            }
            for (const auto& [name, value] : figure.counters) std::printf(" %s %.4g", name.c_str(), value);
            for (const auto& [name, aim] : figure.aims)
                for (const auto& [counter, value] : figure.counters)
                    if (counter == name && aim != 0)
                        std::printf(" | %s ratio %.2f vs aim %.4g", name.c_str(), value / aim, aim);
            std::printf("\n");
        }
    }

private:
    struct Figure {
        std::string name;
        double nanoseconds = 0;
        long long repetitions = 1;
        std::string baseline;
        std::vector<std::pair<std::string, double>> counters;
        std::vector<std::pair<std::string, double>> aims;
    };

    static double Multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kNanosecond: return 1;
        }
        return 1;
    }

    std::vector<Figure> figures_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
