// Cost per node of the per-frame scene traversal: Render from every root, which recomputes the
// absolute matrix of each node, parents before children.
//
// 10,000 nodes in three shapes. A tree's depth counts its levels of nodes, a lone root being a
// tree of depth 1:
//   Depth1   10,000 lone roots, each rendered by the frame's loop over roots;
//   Star     one root with 9,999 children (depth 2), the other flat reading of "depth 1";
//   Depth8   one tree filled breadth-first with 4 children per node: 8 levels, 4,539 leaves.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "Vekt-Engine/CPositionNode.h"

namespace {

using vekt::CPositionNode;

constexpr int kNodeCount = 10000;

struct SForest {
    std::vector<std::unique_ptr<CPositionNode>> nodes;
    std::vector<CPositionNode*> roots;
};

// A turned and moved local matrix, so that every product does real work.
std::unique_ptr<CPositionNode> MakeNode(int index) {
    const float angle = 0.001f * static_cast<float>(index % 1000);
    return std::make_unique<CPositionNode>(vekt::CVector3(1.0f, 0.5f, 0.25f), vekt::CVector3(angle, 2 * angle, 0.0f),
                                           vekt::kZXY, vekt::CVector3(1.0f, 1.0f, 1.0f));
}

// Trees of at most `levels` levels with up to `fanOut` children per node, filled breadth-first;
// a new tree starts when the current one is full.
SForest BuildForest(int levels, int fanOut) {
    SForest forest;
    struct SOpen {
        CPositionNode* node;
        int level;
        int children;
    };
    std::deque<SOpen> open;
    while (static_cast<int>(forest.nodes.size()) < kNodeCount) {
        auto node = MakeNode(static_cast<int>(forest.nodes.size()));
        CPositionNode* const added = node.get();
        forest.nodes.push_back(std::move(node));
        while (!open.empty() && (open.front().level == levels || open.front().children == fanOut)) open.pop_front();
        if (open.empty()) {
            forest.roots.push_back(added);
            open.push_back({added, 1, 0});
            continue;
        }
        SOpen& parent = open.front();
        added->AttachToParent(parent.node);
        ++parent.children;
        open.push_back({added, parent.level + 1, 0});
    }
    return forest;
}

// The levels from node up to its root; the last node built is on the deepest level.
int LevelsBelow(const vekt::IPositionNode* node) {
    int levels = 0;
    for (; node != nullptr; node = node->GetParent()) ++levels;
    return levels;
}

void RenderForest(benchmark::State& state, int levels, int fanOut) {
    const SForest forest = BuildForest(levels, fanOut);
    for (auto _ : state) {
        for (CPositionNode* root : forest.roots) root->Render(vekt::kIdentityMatrix);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    state.counters["per_node"] =
        benchmark::Counter(kNodeCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["roots"] = static_cast<double>(forest.roots.size());
    state.counters["levels"] = static_cast<double>(LevelsBelow(forest.nodes.back().get()));
}

void Depth1(benchmark::State& state) { RenderForest(state, 1, 0); }
void Star(benchmark::State& state) { RenderForest(state, 2, kNodeCount); }
void Depth8(benchmark::State& state) { RenderForest(state, 8, 4); }

BENCHMARK(Depth1);
BENCHMARK(Star);
BENCHMARK(Depth8);

}  // namespace

BENCHMARK_MAIN();
