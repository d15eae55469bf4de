// Shared main of the benchmark programs. Besides the library's usual table it prints one line per
// figure: "<name> <value> <unit>", and for a figure whose benchmark has a baseline, the ratio to it.
// A benchmark names its baseline with the counter-free label "baseline:<other benchmark name>".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Figure figure;
            figure.name = run.benchmark_name();
            figure.nanoseconds = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
            const std::string label = run.report_label;
            if (label.rfind("baseline:", 0) == 0) figure.baseline = label.substr(9);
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
            if (!figure.baseline.empty()) {
                auto it = byName.find(figure.baseline);
                if (it != byName.end() && it->second > 0)
                    std::printf(" ratio %.2f vs %s", figure.nanoseconds / it->second, figure.baseline.c_str());
            }
            std::printf("\n");
        }
    }

private:
    struct Figure {
        std::string name;
        double nanoseconds = 0;
        std::string baseline;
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
