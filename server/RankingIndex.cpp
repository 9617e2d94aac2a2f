#include "server/RankingIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace lakeside::server {

namespace {
struct Before {
    bool operator()(const RankingIndex::Key& a, const RankingIndex::Key& b) const {
        if (a.points != b.points) return a.points > b.points;
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.id < b.id;
    }
};
}  // namespace

struct RankingIndex::Tree {
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        t;
};

RankingIndex::RankingIndex() : tree_(std::make_unique<Tree>()) {}
RankingIndex::~RankingIndex() = default;
RankingIndex::RankingIndex(RankingIndex&&) noexcept = default;
RankingIndex& RankingIndex::operator=(RankingIndex&&) noexcept = default;

void RankingIndex::Update(const std::string& id, int points, double totalWeight) {
    // NaN would break the ordering the tree relies on.
    if (totalWeight != totalWeight) totalWeight = 0;
    auto it = keys_.find(id);
    if (it != keys_.end()) {
        if (it->second.points == points && it->second.weight == totalWeight) return;
        tree_->t.erase(it->second);
        it->second.points = points;
        it->second.weight = totalWeight;
        tree_->t.insert(it->second);
        return;
    }
    Key k{points, totalWeight, id};
    tree_->t.insert(k);
    keys_.emplace(id, std::move(k));
}

void RankingIndex::Remove(const std::string& id) {
    auto it = keys_.find(id);
    if (it == keys_.end()) return;
    tree_->t.erase(it->second);
    keys_.erase(it);
}

std::vector<std::string> RankingIndex::Page(size_t offset, size_t limit) const {
    std::vector<std::string> out;
    if (offset >= keys_.size()) return out;
    auto it = tree_->t.find_by_order(offset);
    for (size_t n = 0; n < limit && it != tree_->t.end(); ++n, ++it) out.push_back(it->id);
    return out;
}

std::optional<size_t> RankingIndex::PositionOf(const std::string& id) const {
    auto it = keys_.find(id);
    if (it == keys_.end()) return std::nullopt;
    return tree_->t.order_of_key(it->second) + 1;
}

}  // namespace lakeside::server
