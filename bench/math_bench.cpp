// Cost of the math hot paths a frame leans on: transforming points, composing placements, and the
// double-precision paths (matrix inverse, Euler extraction) against their float neighbours.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace {

using namespace engine;

// Times one operation per benchmark, most of them over a shared set of 1,024 points, rotations and
// matrices that is built once and then only read. Each pass walks the whole set, so the reported
// time is for a pass and the items figure gives the rate per operation. The random benchmarks draw
// one value per pass instead and use no shared inputs. Labels pair an operation with the cheaper
// or simpler one it is judged against.
constexpr int kCount = 1024;

// The three vectors run in parallel: matrix i is composed from point i and rotation i.
struct Inputs {
    std::vector<Vector3> points;
    std::vector<Quaternion> rotations;
    std::vector<Matrix4x4> matrices;

    Inputs() {
        // A fixed seed gives the same inputs in every run of the program, so figures from two runs
        // compare the same work.
        Random::InitState(1);
        for (int i = 0; i < kCount; ++i) {
            points.push_back(Random::InsideUnitSphere() * 100.0f);
            rotations.push_back(Random::RotationUniform());
            // The scale is uneven but has no zero, so BM_MatrixInverse gets matrices that can be
            // inverted.
            matrices.push_back(Matrix4x4::TRS(points.back(), rotations.back(), {1.0f, 2.0f, 0.5f}));
        }
    }
};

// Built on the first call and kept until the program ends. Benchmarks call it before their timed
// loop, so building the inputs is not measured.
const Inputs& Data() {
    static const Inputs inputs;
    return inputs;
}

void BM_QuaternionRotateVector(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        // DoNotOptimize makes the compiler produce each result; without it, unused products could
        // be removed and the loop would time nothing.
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(in.rotations[i] * in.points[i]);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel("baseline:BM_MatrixMultiplyPoint3x4");
}

void BM_MatrixMultiplyPoint3x4(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(in.matrices[i].MultiplyPoint3x4(in.points[i]));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_MatrixMultiply(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        // Pairs each matrix with the one before it, so it starts at 1 and makes 1,023 products,
        // which is why the item count is kCount - 1.
        for (int i = 1; i < kCount; ++i) benchmark::DoNotOptimize(in.matrices[i - 1] * in.matrices[i]);
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

void BM_MatrixInverse(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(in.matrices[i].Inverse());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // The ratio is between whole passes: 1,024 inversions against 1,023 products, a difference of
    // about 0.1 percent in the count.
    state.SetLabel("baseline:BM_MatrixMultiply");
}

void BM_TRS(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(Matrix4x4::TRS(in.points[i], in.rotations[i], Vector3::one));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_QuaternionCompose(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 1; i < kCount; ++i) benchmark::DoNotOptimize(in.rotations[i - 1] * in.rotations[i]);
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

void BM_Euler(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        // The points serve here as triples of angles, which saves a separate set of inputs.
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(Quaternion::Euler(in.points[i]));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_EulerAngles(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(in.rotations[i].EulerAngles());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel("baseline:BM_Euler");
}

void BM_LookRotation(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        // The points serve as directions here, and they are passed without being normalized first.
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(Quaternion::LookRotation(in.points[i]));
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Slerp(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 1; i < kCount; ++i)
            benchmark::DoNotOptimize(Quaternion::Slerp(in.rotations[i - 1], in.rotations[i], 0.3f));
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
    // BM_Lerp uses the same pairs and the same 0.3, so the ratio shows the extra cost of Slerp
    // alone.
    state.SetLabel("baseline:BM_Lerp");
}

void BM_Lerp(benchmark::State& state) {
    const Inputs& in = Data();
    for (auto _ : state) {
        for (int i = 1; i < kCount; ++i)
            benchmark::DoNotOptimize(Quaternion::Lerp(in.rotations[i - 1], in.rotations[i], 0.3f));
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}

void BM_Vector3SmoothDamp(benchmark::State& state) {
    const Inputs& in = Data();
    // One velocity per point, kept across passes: what a call leaves there is the input of the
    // next pass, while the points themselves stay as they were.
    std::vector<Vector3> velocities(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            benchmark::DoNotOptimize(
                Vector3::SmoothDamp(in.points[i], Vector3::zero, velocities[i], 0.3f, Mathf::Infinity, 1.0f / 60.0f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Does not call Data(), so it seeds nothing and draws from whatever state the generator is in. It
// is the baseline for the two benchmarks below.
void BM_RandomValue(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Random::Value());
}

void BM_RandomRangeInt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Random::Range(-1000, 1000));
    state.SetLabel("baseline:BM_RandomValue");
}

void BM_RandomInsideUnitSphere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Random::InsideUnitSphere());
    state.SetLabel("baseline:BM_RandomValue");
}

// Registration order does not matter to the ratios: the reporter works them out after all runs, so
// this first entry can name the second as its baseline. If a filter leaves the baseline out, the
// figure is printed without a ratio.
BENCHMARK(BM_QuaternionRotateVector);
BENCHMARK(BM_MatrixMultiplyPoint3x4);
BENCHMARK(BM_MatrixMultiply);
BENCHMARK(BM_MatrixInverse);
BENCHMARK(BM_TRS);
BENCHMARK(BM_QuaternionCompose);
BENCHMARK(BM_Euler);
BENCHMARK(BM_EulerAngles);
BENCHMARK(BM_LookRotation);
BENCHMARK(BM_Slerp);
BENCHMARK(BM_Lerp);
BENCHMARK(BM_Vector3SmoothDamp);
BENCHMARK(BM_RandomValue);
BENCHMARK(BM_RandomRangeInt);
BENCHMARK(BM_RandomInsideUnitSphere);

} // namespace
